/*
 * Converts between UTF-8 bytes and 32-bit code points. Decoding reads the sequence length from the
 * lead byte, then folds in six bits per following byte; encoding picks one to four bytes by the
 * size of the code point. Malformed sequences found while decoding turn into a replacement
 * character and do not stop the conversion.
 */
#include "runtime/text/Utf8.h"

namespace rt::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Returns 0 for a byte that can't start a sequence, such as a continuation byte.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::u32string utf8ToU32(std::string_view utf8) {
    std::u32string out;
    // Each code point uses up at least one byte, so this is enough room.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int len = sequenceLength(lead);
        if (len == 0 || i + len > utf8.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask drops the length marker: for three bytes, 0x7F >> 3 is 0x0F, leaving four
        // payload bits.
        char32_t c = len == 1 ? lead : lead & (0x7F >> len);
        bool valid = true;
        for (int k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        if (!valid) {
            out.push_back(kReplacement);
            // Advances one byte, not len, so that what follows a broken lead is still read: E3 41
            // 42 yields U+FFFD, A, B.
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // For example, U+3042 becomes E3 81 82.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string u32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

}  // namespace rt::text
