#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/TextFormat.h"

namespace rt {

// The content of a text field: characters with one resolved format each. Line breaks are
// stored as "\r" (a "\n" or "\r\n" given to it becomes one "\r"); each "\r" ends a paragraph.
class FormattedText {
public:
    struct Paragraph {
        size_t begin = 0;  // first character
        size_t end = 0;    // one past the last character, the "\r" excluded
        TextAlign align = TextAlign::Left;
        const CharFormat* emptyFormat = nullptr;  // the format an empty paragraph shows with
    };

    const std::u32string& chars() const { return chars_; }
    size_t length() const { return chars_.size(); }
    bool empty() const { return chars_.empty(); }
    const CharFormat& formatAt(size_t index) const { return formats_[index]; }

    // Replaces [begin, end) by text in one format; the inserted text joins the paragraph
    // it lands in, so it takes that paragraph's alignment.
    void replace(size_t begin, size_t end, std::u32string_view text, const CharFormat& format);
    void append(std::u32string_view text, const CharFormat& format) { replace(length(), length(), text, format); }
    void clear();
    // Sets the given fields on [begin, end); an alignment is set on the whole paragraphs touched.
    void applyFormat(size_t begin, size_t end, const TextFormat& format);

    // Paragraphs in order; a text ending in "\r" (or an empty text) ends with an empty one whose
    // format is `trailing`.
    std::vector<Paragraph> paragraphs(const CharFormat& trailing) const;
    size_t paragraphStart(size_t index) const;
    size_t paragraphEnd(size_t index) const;  // index of the closing "\r" or length()

    bool operator==(const FormattedText&) const = default;

private:
    void unifyAlignment(size_t begin, size_t end);

    std::u32string chars_;
    std::vector<CharFormat> formats_;
};

// "\r\n" and "\n" become "\r", as the field stores them.
std::u32string normalizeLineBreaks(std::u32string_view text);

}  // namespace rt
