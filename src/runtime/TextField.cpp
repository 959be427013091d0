/*
 * Shows formatted text in a box that can wrap, size itself to the text and scroll by lines. Edits
 * and box changes meet in boxChanged, which refits the box, clamps the scroll position and
 * invalidates the drawing. The layout is a cache: setters only mark it dirty, and laidOut rebuilds
 * it when a measurement, scroll query or drawing asks. A press on the field starts a drag that
 * listens on the tree's root until release.
 */
#include "runtime/TextField.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/Cast.h"
#include "runtime/text/HtmlText.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

constexpr double kGutter = TextLayout::kGutter;

void setSourceRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

TextField::TextField() {
    addEventListener(EventType::Press, [this](Event& e) {
        // Reacts only when the field itself is the target, not to events that merely pass through.
        if (e.targetObject() == this) startDragScroll(e.stageY);
    });
}

TextField::~TextField() { endDragScroll(); }

// --- content ---

std::string TextField::text() const { return text::u32ToUtf8(content_.chars()); }

void TextField::setText(std::string_view text) {
    content_.clear();
    content_.append(text::utf8ToU32(text), defaultFormat_);
    contentChanged();
}

std::string TextField::htmlText() const { return writeHtmlText(content_, defaultFormat_); }

void TextField::setHtmlText(std::string_view html) {
    content_ = parseHtmlText(html, defaultFormat_);
    contentChanged();
}

void TextField::appendText(std::string_view text) {
    content_.append(text::utf8ToU32(text), defaultFormat_);
    contentChanged();
}

void TextField::replaceText(int beginIndex, int endIndex, std::string_view text) {
    // Indexes count UTF-32 characters, not UTF-8 bytes. Checking first means a bad range throws
    // with the text unchanged.
    if (beginIndex < 0 || endIndex < beginIndex || endIndex > length())
        throw std::out_of_range("replaceText: range " + std::to_string(beginIndex) + ".." + std::to_string(endIndex) +
                                " is outside the text");
    content_.replace(static_cast<size_t>(beginIndex), static_cast<size_t>(endIndex), text::utf8ToU32(text), defaultFormat_);
    contentChanged();
}

// --- formats ---

void TextField::setDefaultTextFormat(const TextFormat& format) { defaultFormat_ = format.appliedTo(defaultFormat_); }

// Starts from the first character's format and clears each attribute that a later character
// disagrees on, so what remains set holds for the whole range. A negative end means the end of the
// text; an empty range reports the default format.
TextFormat TextField::getTextFormat(int beginIndex, int endIndex) const {
    size_t begin = beginIndex < 0 ? 0 : static_cast<size_t>(beginIndex);
    size_t end = endIndex < 0 ? content_.length() : std::min(static_cast<size_t>(endIndex), content_.length());
    if (begin >= end) return TextFormat::of(defaultFormat_);
    TextFormat shared = TextFormat::of(content_.formatAt(begin));
    for (size_t i = begin + 1; i < end; ++i) {
        const CharFormat& f = content_.formatAt(i);
        if (shared.font && *shared.font != f.face) shared.font.reset();
        if (shared.size && *shared.size != f.size) shared.size.reset();
        if (shared.color && *shared.color != f.color) shared.color.reset();
        if (shared.bold && *shared.bold != f.bold) shared.bold.reset();
        if (shared.align && *shared.align != f.align) shared.align.reset();
    }
    return shared;
}

void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    size_t begin = beginIndex < 0 ? 0 : static_cast<size_t>(beginIndex);
    // A negative begin selects the whole text whatever the end is. A negative end selects one
    // character, unlike in getTextFormat: (3, -1) formats just 3..4.
    size_t end = beginIndex < 0 ? content_.length() : endIndex < 0 ? begin + 1 : static_cast<size_t>(endIndex);
    content_.applyFormat(begin, end, format);
    contentChanged();
}

// --- settings ---

void TextField::setWordWrap(bool on) {
    if (wordWrap_ == on) return;
    wordWrap_ = on;
    contentChanged();
}

void TextField::setAutoSize(TextAutoSize mode) {
    autoSize_ = mode;
    applyAutoSize();
}

void TextField::setBorder(bool on) {
    border_ = on;
    invalidateContent();
}

void TextField::setBorderColor(uint32_t rgb) {
    borderColor_ = rgb;
    invalidateContent();
}

void TextField::setBackground(bool on) {
    background_ = on;
    invalidateContent();
}

void TextField::setBackgroundColor(uint32_t rgb) {
    backgroundColor_ = rgb;
    invalidateContent();
}

void TextField::setWidth(double w) {
    // The width is given in the parent's scale and stored unscaled: 100 at scaleX 0.5 stores 200.
    // At scale 0 it is stored as given, avoiding a division by zero.
    fieldWidth_ = std::max(0.0, scaleX() != 0 ? w / std::abs(scaleX()) : w);
    // Only wrapped text breaks its lines by the width; unwrapped text keeps its layout and is
    // realigned in laidOut.
    if (wordWrap_) layoutDirty_ = true;
    boxChanged();
}

void TextField::setHeight(double h) {
    fieldHeight_ = std::max(0.0, scaleY() != 0 ? h / std::abs(scaleY()) : h);
    boxChanged();
}

// --- layout ---

const TextLayout& TextField::laidOut() const {
    if (layoutDirty_) {
        layout_.layout(content_, defaultFormat_, fieldWidth_, wordWrap_);
        layoutDirty_ = false;
    } else if (!wordWrap_) {
        layout_.setAreaWidth(fieldWidth_);  // unwrapped lines only realign
    }
    return layout_;
}

void TextField::contentChanged() {
    layoutDirty_ = true;
    boxChanged();
}

void TextField::boxChanged() {
    // Must come before the clamp: auto-sizing may change the height, and maxScrollV depends on it.
    applyAutoSize();
    scrollV_ = std::clamp(scrollV_, 1, maxScrollV());
    invalidateContent();
}

// Unwrapped text sets the box's width and height, keeping the side the mode names in place;
// wrapped text keeps its width and only grows or shrinks downwards.
void TextField::applyAutoSize() {
    if (autoSize_ == TextAutoSize::None) return;
    const TextLayout& l = laidOut();
    double newHeight = l.textHeight() + 2 * kGutter;
    if (!wordWrap_) {
        double newWidth = l.textWidth() + 2 * kGutter;
        // Growth in the parent's units. From 100 to 140 wide at scale 1, x moves left by 20 for
        // Center and by 40 for Right.
        double grow = (newWidth - fieldWidth_) * scaleX();
        if (autoSize_ == TextAutoSize::Center) setX(x() - grow / 2);
        else if (autoSize_ == TextAutoSize::Right) setX(x() - grow);
        fieldWidth_ = newWidth;
    }
    fieldHeight_ = newHeight;
    invalidateContent();
}

double TextField::textWidth() const { return laidOut().textWidth(); }
double TextField::textHeight() const { return laidOut().textHeight(); }
int TextField::numLines() const { return laidOut().numLines(); }

// Line indexes count from 0 here, while scroll positions count from 1.
void TextField::checkLineIndex(int lineIndex, const char* operation) const {
    if (lineIndex < 0 || lineIndex >= numLines())
        throw std::out_of_range(std::string(operation) + ": line " + std::to_string(lineIndex) + " does not exist");
}

LineMetrics TextField::getLineMetrics(int lineIndex) const {
    checkLineIndex(lineIndex, "getLineMetrics");
    return laidOut().lineMetrics(lineIndex);
}

std::string TextField::getLineText(int lineIndex) const {
    checkLineIndex(lineIndex, "getLineText");
    const TextLayout& l = laidOut();
    return text::u32ToUtf8(std::u32string_view(content_.chars()).substr(l.lineOffset(lineIndex), l.lineLength(lineIndex)));
}

int TextField::getLineOffset(int lineIndex) const {
    checkLineIndex(lineIndex, "getLineOffset");
    return static_cast<int>(laidOut().lineOffset(lineIndex));
}

int TextField::getLineLength(int lineIndex) const {
    checkLineIndex(lineIndex, "getLineLength");
    return static_cast<int>(laidOut().lineLength(lineIndex));
}

// --- scrolling ---

// The last line (from 1) shown whole when `first` is at the top; at least `first` itself.
int TextField::bottomLineFrom(int first) const {
    const TextLayout& l = laidOut();
    double room = fieldHeight_ - 2 * kGutter;
    double top = l.lineTop(first - 1);
    int last = first;
    while (last < l.numLines()) {
        int next = last;  // 0-based index of the following line
        if (l.lineTop(next) + l.lineMetrics(next).height - top > room + 1e-6) break;
        ++last;
    }
    return last;
}

int TextField::maxScrollV() const {
    const TextLayout& l = laidOut();
    int n = l.numLines();
    double bottom = l.lineTop(n - 1) + l.lineMetrics(n - 1).height;
    double room = fieldHeight_ - 2 * kGutter;
    int first = n;  // from 1
    while (first > 1 && bottom - l.lineTop(first - 2) <= room + 1e-6) --first;
    return first;
}

int TextField::bottomScrollV() const { return bottomLineFrom(scrollV_); }

void TextField::setScrollV(int line) {
    int clamped = std::clamp(line, 1, maxScrollV());
    // Returning here keeps Scroll events to real changes, also when a drag pushes past either end.
    if (clamped == scrollV_) return;
    scrollV_ = clamped;
    invalidateContent();
    dispatchEvent(EventType::Scroll);
}

void TextField::startDragScroll(double stageY) {
    // Ends an earlier drag first, so at most one pair of listeners is registered.
    endDragScroll();
    if (maxScrollV() <= 1) return;
    // Listening on the root lets the drag go on when the pointer leaves the field.
    auto source = as<EventDispatcher>(root());
    if (!source) return;
    drag_.startY = stageY;
    drag_.startScrollV = scrollV_;
    drag_.source = source;
    // Weak, so the listeners held by the root do not keep the field alive.
    std::weak_ptr<TextField> self = as<TextField>(this);
    drag_.moveListener = source->addEventListener(EventType::Move, [self](Event& e) {
        auto field = self.lock();
        if (!field) return;
        const TextLayout& l = field->laidOut();
        double lineHeight = l.textHeight() / std::max(1, l.numLines());
        if (lineHeight <= 0) return;
        // Stage points to the field's own points, so a scaled field scrolls under the finger.
        double scale = std::abs(field->concatenatedMatrix().d);
        double dy = (field->drag_.startY - e.stageY) / (scale > 0 ? scale : 1);
        // Measured from the drag's start rather than the last move, so rounding does not add up.
        // Dragging up from 300 to 260 at scale 2 gives dy 20, one line forward when lines are 20
        // high.
        field->setScrollV(field->drag_.startScrollV + static_cast<int>(std::lround(dy / lineHeight)));
    });
    drag_.releaseListener = source->addEventListener(EventType::Release, [self](Event&) {
        if (auto field = self.lock()) field->endDragScroll();
    });
}

// Also runs from the destructor and without a drag; then, or when the root is gone, there are no
// listeners to remove.
void TextField::endDragScroll() {
    if (auto source = drag_.source.lock()) {
        source->removeEventListener(drag_.moveListener);
        source->removeEventListener(drag_.releaseListener);
    }
    drag_ = DragScroll{};
}

// --- drawing ---

void TextField::drawContent(cairo_t* cr) const {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, fieldWidth_, fieldHeight_);
    if (background_) {
        setSourceRgb(cr, backgroundColor_);
        // Keeps the box path, which the clip below uses as well.
        cairo_fill_preserve(cr);
    }
    cairo_clip(cr);
    // The scroll position counts from 1, the layout's lines from 0.
    laidOut().draw(cr, scrollV_ - 1, fieldHeight_);
    cairo_restore(cr);
    if (border_) {
        cairo_save(cr);
        // Drawn after the restore, outside the text's clip. The half-point inset puts the
        // one-point stroke exactly inside the box's edge.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, fieldWidth_ - 1), std::max(0.0, fieldHeight_ - 1));
        setSourceRgb(cr, borderColor_);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

std::optional<Rectangle> TextField::contentBounds() const { return Rectangle{0, 0, fieldWidth_, fieldHeight_}; }

// The whole box takes hits, including gaps between letters and a field without a background.
bool TextField::hitTestContent(Point local) const { return Rectangle{0, 0, fieldWidth_, fieldHeight_}.contains(local.x, local.y); }

// Grows with the line count: 5 lines cost 40. Counting them may trigger a pending layout.
int TextField::contentCost() const { return 20 + numLines() * 4; }

}  // namespace rt
