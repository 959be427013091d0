#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/BaseScene.h"
#include "common/DesktopKeys.h"

class Main;
class TextWrite;
namespace rt {
class TextField;
}

// The ending: the closing monologue typed out line by line in the middle of a quiet screen,
// advanced by taps, ending in a slow fade that records the ending as seen. Entered from the end
// popup the first time (back to the title afterwards) or directly from the select screen to
// watch it again (with a close button, back to the select screen).
class EndingScene : public BaseScene {
public:
    static constexpr const char* CLASS_NAME = "EndingScene";
    static constexpr const char* TITLE_SCENE = "TitleScene";
    static constexpr const char* SELECT_SCENE = "SelectScene";
    static constexpr const char* MONOLOGUE_FILE = "ending.txt";

    // Typing speed in frames per character, and the wait before the tap mark shows.
    static constexpr int ENTER_WAIT_MAX = 3;
    // The ending after the last line: stillness, then the fade.
    static constexpr int ENDCNT_MAX = 72;
    static constexpr int FADE_FRAMES = 24;
    static constexpr double STAGE_CENTRE_X = 320;
    static constexpr double PARK = -3000;

    // checkToScene.
    static constexpr int SCENE_PLAYING = 0;
    static constexpr int SCENE_ENDING = 1;
    static constexpr int SCENE_LEFT = 2;

    EndingScene();
    ~EndingScene() override;

    void _start() override;
    void play_loop() override;

    // The monologue's lines from its text file: one a line, "return" a line break, a leading
    // byte-order mark and empty lines dropped.
    static std::vector<std::string> readMonologue(std::string fileText);

    int textCnt() const { return textCnt_; }
    int textMax() const { return static_cast<int>(lines_.size()) - 1; }
    int checkToScene() const { return checkToScene_; }
    bool directCloseFlg() const { return directCloseFlg_; }

protected:
    void clickFlgChecker() override;

private:
    enum ClickCode { CLICK_FLG_NEXT = 1, CLICK_FLG_CLOSE };

    // The desktop's keys: Enter or Space as a tap on the screen, Escape as the close button.
    void keyNext();
    void keyClose();
    void bunshouSet(int n);
    void beginEnding(int frames);
    void endingStep();
    bool lastLineShown() const { return textCnt_ >= textMax(); }

    Main& root_;
    std::vector<std::string> lines_;
    std::shared_ptr<rt::TextField> endMessage, dummyMessage;
    std::shared_ptr<rt::MovieClip> tapOKAnim, toNext, toClose;
    std::unique_ptr<TextWrite> textWrite_;
    DesktopKeys keys_;
    double markStartY_ = 0;
    double lineWidthLimit_ = 0;
    double charWidth_ = 0;
    double charHeight_ = 0;
    int textCnt_ = 0;
    bool directCloseFlg_ = false;
    bool endMarkSetFlg_ = false;
    int enterWait_ = 0;
    int checkToScene_ = SCENE_PLAYING;
    int endCnt_ = 0;
};
