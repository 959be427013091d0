#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <vector>

#include "runtime/text/FormattedText.h"

namespace rt {

struct LineMetrics {
    double x = 0;  // left edge of the line's text within the field, gutter included
    double width = 0;
    double height = 0;  // ascent + descent + leading
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// Lays a field's text out with Pango, one layout per paragraph (alignment is per paragraph),
// and keeps the lines with their metrics until the next layout.
class TextLayout {
public:
    static constexpr double kGutter = 2;  // the classic field's inner margin on every side

    // areaWidth: the field's width; wrapping (when asked) happens at areaWidth - 2 * gutter.
    void layout(const FormattedText& text, const CharFormat& trailing, double areaWidth, bool wordWrap);

    // Unwrapped lines realign to a new field width without a new layout.
    void setAreaWidth(double areaWidth) { areaWidth_ = areaWidth; }

    int numLines() const { return static_cast<int>(lines_.size()); }
    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }
    // n from 0, as the classic getLineMetrics / getLineOffset / getLineLength.
    LineMetrics lineMetrics(int n) const;
    size_t lineOffset(int n) const { return lines_.at(n).charBegin; }
    size_t lineLength(int n) const { return lines_.at(n).charLength; }
    double lineTop(int n) const { return lines_.at(n).top; }  // in text coordinates, first line at 0

    // Draws lines from `firstLine` (0-based), the first one's top at the gutter, down to
    // areaHeight; the caller clips to the field.
    void draw(cairo_t* cr, int firstLine, double areaHeight) const;

private:
    struct LayoutDeleter {
        void operator()(PangoLayout* l) const { g_object_unref(l); }
    };
    using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

    struct Line {
        size_t paragraph = 0;
        int indexInParagraph = 0;
        TextAlign align = TextAlign::Left;
        double top = 0;
        double baseline = 0;  // from top
        double width = 0;
        double height = 0;
        double ascent = 0;
        double descent = 0;
        size_t charBegin = 0;
        size_t charLength = 0;
    };

    double alignedX(const Line& line) const;

    std::vector<LayoutPtr> paragraphs_;
    std::vector<Line> lines_;
    double areaWidth_ = 0;
    double textWidth_ = 0;
    double textHeight_ = 0;
};

}  // namespace rt
