/*
 * Edits text held as two parallel arrays, one character and one format per index, which must keep
 * equal lengths. Input passes through normalizeLineBreaks first, so paragraph searches need to
 * look for "\r" alone. Alignment is stored per character but handled per paragraph, which is why
 * edits widen their range to paragraph bounds.
 */
#include "runtime/text/FormattedText.h"

#include <algorithm>

namespace rt {

std::u32string normalizeLineBreaks(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Skips the "\n" of a pair while c still holds the "\r", so "a\r\nb\n" becomes "a\rb\r".
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        out.push_back(c == U'\n' ? U'\r' : c);
    }
    return out;
}

size_t FormattedText::paragraphStart(size_t index) const {
    index = std::min(index, chars_.size());
    while (index > 0 && chars_[index - 1] != U'\r') --index;
    // A "\r" belongs to the paragraph it closes: in "ab\rcd" index 2 gives 0 and index 3 gives 3.
    return index;
}

size_t FormattedText::paragraphEnd(size_t index) const {
    while (index < chars_.size() && chars_[index] != U'\r') ++index;
    return index;
}

void FormattedText::replace(size_t begin, size_t end, std::u32string_view text, const CharFormat& format) {
    begin = std::min(begin, chars_.size());
    end = std::clamp(end, begin, chars_.size());
    std::u32string inserted = normalizeLineBreaks(text);
    chars_.replace(begin, end - begin, inserted);
    formats_.erase(formats_.begin() + static_cast<std::ptrdiff_t>(begin), formats_.begin() + static_cast<std::ptrdiff_t>(end));
    // Counts the normalised text, which can be shorter than the argument.
    formats_.insert(formats_.begin() + static_cast<std::ptrdiff_t>(begin), inserted.size(), format);
    // Text put at the very start of a paragraph becomes its first character, so there its own
    // alignment spreads to the rest.
    if (!inserted.empty()) unifyAlignment(paragraphStart(begin), paragraphEnd(begin + inserted.size()));
}

// Each paragraph of [begin, end] takes the alignment of its first character, so text that is
// inserted into a paragraph follows it.
void FormattedText::unifyAlignment(size_t begin, size_t end) {
    TextAlign align = TextAlign::Left;
    // The end is inclusive so that the closing "\r" is aligned too; the second test covers a last
    // paragraph without one.
    for (size_t i = begin; i <= end && i < chars_.size(); ++i) {
        if (i == begin || chars_[i - 1] == U'\r') align = formats_[i].align;
        formats_[i].align = align;
    }
}

void FormattedText::clear() {
    chars_.clear();
    formats_.clear();
}

void FormattedText::applyFormat(size_t begin, size_t end, const TextFormat& format) {
    begin = std::min(begin, chars_.size());
    end = std::clamp(end, begin, chars_.size());
    TextFormat withoutAlign = format;
    // Alignment is held back from the character loop, which would otherwise align part of a
    // paragraph.
    withoutAlign.align.reset();
    for (size_t i = begin; i < end; ++i) formats_[i] = withoutAlign.appliedTo(formats_[i]);
    if (!format.align) return;
    // Looks at the last character inside the range, so [0, 3) of "ab\rcd" stops at 3 and leaves
    // "cd" alone. An empty range touches the paragraph at begin.
    size_t stop = std::min(paragraphEnd(end == begin ? begin : end - 1) + 1, chars_.size());
    for (size_t i = paragraphStart(begin); i < stop; ++i) formats_[i].align = *format.align;
}

std::vector<FormattedText::Paragraph> FormattedText::paragraphs(const CharFormat& trailing) const {
    std::vector<Paragraph> out;
    size_t begin = 0;
    for (;;) {
        size_t end = paragraphEnd(begin);
        // The result points into formats_ and at the caller's trailing format, so it is good until
        // the text changes or trailing goes away.
        Paragraph p{begin, end, trailing.align, &trailing};
        if (end < chars_.size()) {
            p.align = formats_[end].align;
            p.emptyFormat = &formats_[end];
        }
        if (begin < end) p.align = formats_[begin].align;
        out.push_back(p);
        // Tested after the push, so "a\r" yields "a" and then an empty paragraph, and an empty
        // text yields one.
        if (end >= chars_.size()) break;
        begin = end + 1;
    }
    return out;
}

}  // namespace rt
