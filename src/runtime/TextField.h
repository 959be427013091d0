#pragma once
// A text field in the manner of the classic one: plain `text` or formatted `htmlText`, a default
// format for new text, word wrap, auto size, line metrics and line scrolling. Line breaks are
// carriage returns ("\n" and "\r\n" given to it become "\r"). Lines are laid out by Pango, which
// also gives Japanese its line breaking rules. The text sits inside a 2-point gutter.
//
// A press and drag on a field with more lines than it shows scrolls it line by line (like a
// finger on a phone: dragging up shows later lines); every change of scrollV dispatches Scroll.

#include <string>
#include <string_view>

#include "runtime/DisplayObject.h"
#include "runtime/text/FormattedText.h"
#include "runtime/text/TextLayout.h"

namespace rt {

enum class TextAutoSize { None, Left, Center, Right };

class TextField : public InteractiveObject {
public:
    TextField();
    ~TextField() override;

    // --- content ---
    std::string text() const;
    void setText(std::string_view text);
    std::string htmlText() const;
    void setHtmlText(std::string_view html);
    int length() const { return static_cast<int>(content_.length()); }
    // New text takes the default format, as with `text`.
    void appendText(std::string_view text);
    void replaceText(int beginIndex, int endIndex, std::string_view text);

    // --- formats ---
    const CharFormat& defaultTextFormat() const { return defaultFormat_; }
    // Sets the given fields of the format that later text gets.
    void setDefaultTextFormat(const TextFormat& format);
    // The fields shared by every character of [begin, end) (all of them for -1, -1); the
    // default format for an empty range.
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const;
    // beginIndex -1: the whole text; endIndex -1 with a beginIndex: that one character.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);

    // --- field settings ---
    bool multiline() const { return multiline_; }
    void setMultiline(bool on) { multiline_ = on; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    TextAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextAutoSize mode);
    bool border() const { return border_; }
    void setBorder(bool on);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t rgb);
    bool background() const { return background_; }
    void setBackground(bool on);
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgb);

    // The field's own box. As with the classic field these resize the box (the text is not
    // stretched), also when called through a DisplayObject. width() and height() stay
    // DisplayObject's: the box as the parent sees it.
    void setWidth(double w) override;
    void setHeight(double h) override;
    double fieldWidth() const { return fieldWidth_; }
    double fieldHeight() const { return fieldHeight_; }

    // --- metrics ---
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // Lines counted from 0, as the classic API does.
    LineMetrics getLineMetrics(int lineIndex) const;
    // The characters of a line, with the line break that ends it.
    std::string getLineText(int lineIndex) const;
    int getLineOffset(int lineIndex) const;
    int getLineLength(int lineIndex) const;

    // --- scrolling (lines counted from 1) ---
    int scrollV() const { return scrollV_; }
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;

protected:
    void drawContent(cairo_t* cr) const override;
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;
    int contentCost() const override;

private:
    const TextLayout& laidOut() const;
    void contentChanged();
    void boxChanged();
    void applyAutoSize();
    int bottomLineFrom(int scrollV) const;
    void startDragScroll(double stageY);
    void endDragScroll();
    void checkLineIndex(int lineIndex, const char* operation) const;

    FormattedText content_;
    CharFormat defaultFormat_;
    double fieldWidth_ = 100;
    double fieldHeight_ = 100;
    bool multiline_ = false;
    bool wordWrap_ = false;
    TextAutoSize autoSize_ = TextAutoSize::None;
    bool border_ = false;
    uint32_t borderColor_ = 0x000000;
    bool background_ = false;
    uint32_t backgroundColor_ = 0xFFFFFF;
    int scrollV_ = 1;

    mutable TextLayout layout_;
    mutable bool layoutDirty_ = true;

    struct DragScroll {
        double startY = 0;
        int startScrollV = 1;
        ListenerId moveListener = 0;
        ListenerId releaseListener = 0;
        std::weak_ptr<EventDispatcher> source;
    };
    DragScroll drag_;
};

}  // namespace rt
