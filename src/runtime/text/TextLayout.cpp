/*
 * Breaks formatted text into measured lines with Pango and paints them with cairo. layout() builds
 * one Pango layout per paragraph, stacks them downwards and records each line's position and
 * character range. The metric getters and draw() read those records, so layout() has to run first.
 * Pango works in UTF-8 bytes while the rest of the code counts characters, so a byte-to-character
 * table translates between them. Horizontal alignment is worked out on demand from the current
 * area width, not stored in the lines.
 */
#include "runtime/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "runtime/text/FontFaces.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// Multiplying by 257 stretches 8 bits over the full 16-bit range: 0xFF becomes 0xFFFF and 0 stays
// 0.
guint16 channel16(uint32_t color, int shift) { return static_cast<guint16>(((color >> shift) & 0xFF) * 257); }

// Gives one format to the bytes from startByte up to, but not including, endByte. The list takes
// ownership of each attribute, so they are not freed here.
void addRunAttributes(PangoAttrList* attrs, const CharFormat& f, guint startByte, guint endByte) {
    auto add = [&](PangoAttribute* a) {
        a->start_index = startByte;
        a->end_index = endByte;
        pango_attr_list_insert(attrs, a);
    };
    add(pango_attr_family_new(text::resolveFontFace(f.face).c_str()));
    add(pango_attr_size_new_absolute(f.size * PANGO_SCALE));
    add(pango_attr_weight_new(f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
    add(pango_attr_foreground_new(channel16(f.color, 16), channel16(f.color, 8), channel16(f.color, 0)));
}

// One paragraph's Pango layout; `byteToChar` receives the character index of each byte.
PangoLayout* buildParagraph(const FormattedText& text, const FormattedText::Paragraph& p, std::vector<size_t>& byteToChar) {
    PangoLayout* layout = pango_layout_new(text::sharedPangoContext());
    std::string utf8;
    byteToChar.clear();
    PangoAttrList* attrs = pango_attr_list_new();
    const CharFormat& empty = *p.emptyFormat;
    // Covers the whole text first. The attributes of the real runs are inserted later and win
    // where they overlap.
    addRunAttributes(attrs, empty, 0, PANGO_ATTR_INDEX_TO_TEXT_END);
    size_t runStart = p.begin;
    guint runStartByte = 0;
    for (size_t i = p.begin; i <= p.end; ++i) {
        if (i == p.end || !text.formatAt(i).sameRun(text.formatAt(runStart))) {
            // The test skips the empty run that an empty paragraph would otherwise produce, where
            // i, runStart and p.end are all equal.
            if (i > runStart) addRunAttributes(attrs, text.formatAt(runStart), runStartByte, static_cast<guint>(utf8.size()));
            runStart = i;
            runStartByte = static_cast<guint>(utf8.size());
        }
        if (i == p.end) break;
        size_t before = utf8.size();
        text::appendUtf8(utf8, text.chars()[i]);
        // One entry per byte: a character of three bytes at index 4 adds 4, 4, 4.
        byteToChar.insert(byteToChar.end(), utf8.size() - before, i);
    }
    // The extra entry lets the offset just past the last byte map to the paragraph's end, and
    // keeps the table non-empty for an empty paragraph.
    byteToChar.push_back(p.end);
    // The empty paragraph's font gives an empty line its height.
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, text::resolveFontFace(empty.face).c_str());
    pango_font_description_set_absolute_size(desc, empty.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, so the local one is dropped.
    pango_attr_list_unref(attrs);
    return layout;
}

}  // namespace

void TextLayout::layout(const FormattedText& text, const CharFormat& trailing, double areaWidth, bool wordWrap) {
    paragraphs_.clear();
    lines_.clear();
    areaWidth_ = areaWidth;
    textWidth_ = 0;
    textHeight_ = 0;
    // Kept at 1 or more because Pango takes a negative width as no wrapping, which a field
    // narrower than its two gutters would otherwise ask for.
    double wrapWidth = std::max(1.0, areaWidth - 2 * kGutter);
    std::vector<size_t> byteToChar;
    double top = 0;
    const auto paragraphs = text.paragraphs(trailing);
    for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
        const auto& p = paragraphs[pi];
        LayoutPtr layout(buildParagraph(text, p, byteToChar));
        if (wordWrap) {
            pango_layout_set_width(layout.get(), static_cast<int>(wrapWidth * PANGO_SCALE));
            // Words where there are words; ideographic text breaks between characters, and
            // Pango keeps closing brackets and small kana off the start of a line.
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        }
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        int index = 0;
        // The body can run before any check because a Pango layout has at least one line, even
        // with no text.
        do {
            PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            Line line;
            line.paragraph = pi;
            line.indexInParagraph = index++;
            line.align = p.align;
            line.top = top + fromPango(logical.y);
            line.height = fromPango(logical.height);
            // Pango gives the baseline from the top of the layout; subtracting the line's own top
            // makes it relative to the line.
            line.baseline = fromPango(pango_layout_iter_get_baseline(iter) - logical.y);
            line.ascent = line.baseline;
            line.descent = line.height - line.baseline;
            PangoRectangle lineLogical;
            pango_layout_line_get_extents(pl, nullptr, &lineLogical);
            line.width = fromPango(lineLogical.width);
            // Line offsets are bytes within the paragraph, while the table holds indices into the
            // whole text, so charBegin needs no further shift. The min keeps the lookup within the
            // table.
            line.charBegin = byteToChar[std::min<size_t>(pl->start_index, byteToChar.size() - 1)];
            line.charLength = byteToChar[std::min<size_t>(pl->start_index + pl->length, byteToChar.size() - 1)] - line.charBegin;
            // A line ending a paragraph owns its "\r", as the classic getLineLength counts it.
            if (pango_layout_iter_at_last_line(iter) && pi + 1 < paragraphs.size()) line.charLength += 1;
            textWidth_ = std::max(textWidth_, line.width);
            lines_.push_back(line);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        int height = 0;
        pango_layout_get_size(layout.get(), nullptr, &height);
        top += fromPango(height);
        // The layouts are kept because draw() fetches its lines from them; each Line refers to its
        // layout by paragraph index.
        paragraphs_.push_back(std::move(layout));
    }
    textHeight_ = top;
}

LineMetrics TextLayout::lineMetrics(int n) const {
    // at() throws std::out_of_range for an n that names no line, a negative one included.
    const Line& l = lines_.at(n);
    return LineMetrics{alignedX(l), l.width, l.height, l.ascent, l.descent, 0};
}

// Finds where a line starts from the space left between the gutters. With an area of 100 and a
// line of 40, room is 56, so x is 30 when centred and 58 when right-aligned. A line wider than the
// field has no room and starts at the gutter.
double TextLayout::alignedX(const Line& line) const {
    double room = std::max(0.0, areaWidth_ - 2 * kGutter - line.width);
    switch (line.align) {
        case TextAlign::Center: return kGutter + room / 2;
        case TextAlign::Right: return kGutter + room;
        default: return kGutter;
    }
}

void TextLayout::draw(cairo_t* cr, int firstLine, double areaHeight) const {
    if (firstLine < 0 || firstLine >= numLines()) return;
    // Moves the first visible line to the gutter: if its top is 30, shift is 28 and it lands at y
    // = 2.
    double shift = lines_[firstLine].top - kGutter;
    for (size_t i = firstLine; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        double y = l.top - shift;
        // Only lines starting at or below areaHeight are dropped; one that straddles the edge is
        // still painted.
        if (y >= areaHeight) break;
        PangoLayoutLine* pl = pango_layout_get_line_readonly(paragraphs_[l.paragraph].get(), l.indexInParagraph);
        // Pango paints a line from the left end of its baseline, hence the added baseline.
        cairo_move_to(cr, alignedX(l), y + l.baseline);
        pango_cairo_show_layout_line(cr, pl);
    }
}

}  // namespace rt
