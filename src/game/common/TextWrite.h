#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class TextField;
}

// Writes a text into a formatted text field one character at a time, wrapping lines itself by
// measuring, scrolling up by one line when the field is full, colouring chosen words and pausing
// after chosen characters. The owner calls writeLoop once per frame.
class TextWrite {
public:
    // Where a line must end in the queue.
    static constexpr char32_t KAIGYO_MARK = U'\u0398';  // Θ
    // writeLoop's answers.
    static constexpr int WRITE_IDLE = 0;
    static constexpr int WRITE_GOING = 1;
    static constexpr int WRITE_DONE = 2;

    // The field must already carry the format the text is to be written in.
    explicit TextWrite(std::shared_ptr<rt::TextField> targetTextField);
    ~TextWrite();
    TextWrite(const TextWrite&) = delete;
    TextWrite& operator=(const TextWrite&) = delete;

    // Frames per character, at least 1.
    void setWriteSpeed(int sppedFps);
    // Queues a text; with kaigyo it starts on a new line when something is queued already.
    void addText(std::string_view text, bool kaigyo = true);
    // The first character comes with the next writeLoop.
    void writeStart();
    // One frame: WRITE_IDLE when not writing, WRITE_GOING while writing, WRITE_DONE on the call
    // that finds everything written (which ends writing).
    int writeLoop();
    // Writes everything at once.
    void textAllWrite();
    bool isStart() const { return startFlg == 1; }
    // Empties the field, the queue and the lines; colour rules and waits stay.
    void clearText();
    // Colours the word (in texts added afterwards); an empty or already ruled word is ignored.
    void setColor(std::string_view str, std::string rgb, int fontSize = 0);
    void clearColor();
    // After writing moji, wait machiCnt frames more than the normal speed.
    void setMachi(std::string_view moji, int machiCnt);
    // moji is never shown; the character after it follows machiCnt frames more than normal.
    void setMachiNoDisp(std::string_view moji, int machiCnt);
    void setFontSize(int fontSize);
    void setDefaultFontSize();

    int lineMax() const { return lineMax_; }
    int defFontSize() const { return defFontSize_; }
    const std::string& tagStart() const { return tag_start; }
    const std::string& tagEnd() const { return tag_end; }

private:
    struct ColorRule {
        std::u32string word;
        std::string color;
        int size = 0;
    };

    // Steps 2 on of one frame; loops instead of recursing for a retried or skipped character.
    int writeNext();
    void colourAdded(size_t begin);
    bool isPause(char32_t c) const { return machiDummyArray.count(c) != 0; }
    // The wait before the next character: the normal speed plus an extra above 0.
    int waitWith(int extra) const { return extra > 0 ? extra + defMachi : defMachi; }
    // The queued character as markup, in its colour tag when it has one.
    std::string markupOf(size_t index) const;
    void openLine();
    bool fitsOnOneLine(const std::string& lineMarkup) const;
    void display();
    std::string wrapped(const std::string& body) const { return tag_start + body + tag_end; }
    int measureLineMax() const;

    std::shared_ptr<rt::TextField> targetTextField;
    std::shared_ptr<rt::TextField> duumyTextField;
    std::string tag_start;
    std::string tag_end;
    int defFontSize_ = 0;
    int lineMax_ = 1;
    std::u32string retArray;
    std::vector<std::string> colorMojiArray;
    std::vector<int> sizeMojiArray;
    size_t mojiCnt = 0;
    std::vector<std::string> lineArray;
    int kaiCnt = 0;
    int defMachi = 1;
    int machiMax = 0;
    int machiCnt = 0;
    static constexpr int kaiMachiCnt = 0;
    std::map<char32_t, int> machiArray;
    std::map<char32_t, int> machiDummyArray;
    std::vector<ColorRule> colorRules;
    int startFlg = 0;
};
