/*
 * Turns the raw query of a request into decoded key and value pairs and reads typed values from
 * them. Query::parse splits first and decodes each piece afterwards, refusing malformed text with
 * BadRequest. The readers all go through find, so an absent key leads to a fallback or an empty
 * result, while integer and colour throw when a present value is malformed.
 */
#include "Query.h"

#include <charconv>

namespace server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Refuses zero bytes too, although they are valid UTF-8, so no stored key or value holds one.
std::string decodedOrRefused(std::string_view s) {
    auto decoded = percentDecode(s);
    if (!decoded || !isValidUtf8(*decoded) || decoded->find('\0') != std::string::npos)
        throw BadRequest("malformed query");
    return std::move(*decoded);
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A sequence cut off by the end of the text counts as broken: "%4" leaves low at -1. "%41"
        // gives 4 * 16 + 1 = 65, "A".
        const int high = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
        const int low = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string percentEncode(std::string_view s) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte such as 0xE3 gives the table indexes 14 and 3, hence "%E3".
    for (unsigned char c : s) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte sets how many continuation bytes follow, each adding six bits: C3 A9
        // starts with 3 and ends as 3 * 64 + 0x29 = 0xE9.
        std::size_t extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the text, or the loop below would read past
        // its end.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is refused.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

Query Query::parse(std::string_view raw) {
    Query query;
    while (!raw.empty()) {
        const auto end = raw.find('&');
        const std::string_view pair = raw.substr(0, end);
        // Splitting comes before decoding, so an encoded "%26" stays part of its value.
        raw = end == std::string_view::npos ? std::string_view() : raw.substr(end + 1);
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        // The first "=" divides the pair: "a=b=c" has the value "b=c", and "a" alone has an empty
        // one.
        std::string key = decodedOrRefused(pair.substr(0, equals));
        std::string value =
            equals == std::string_view::npos ? std::string() : decodedOrRefused(pair.substr(equals + 1));
        query.pairs_.emplace_back(std::move(key), std::move(value));
    }
    return query;
}

// With a repeated key the first pair wins.
std::optional<std::string> Query::find(std::string_view key) const {
    for (const auto& [k, v] : pairs_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

std::string Query::text(std::string_view key) const { return find(key).value_or(std::string()); }

int Query::integer(std::string_view key, int fallback, int min, int max) const {
    const auto value = find(key);
    if (!value) return fallback;
    int number = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    const auto [ptr, ec] = std::from_chars(first, last, number);
    // The whole value must be used up, so "5x", "+5" and an empty value are refused, as is a
    // number too large for int. The fallback is not checked against the range.
    if (value->empty() || ec != std::errc() || ptr != last || number < min || number > max) {
        throw BadRequest("malformed number");
    }
    return number;
}

std::string Query::colour(std::string_view key, std::string_view fallback) const {
    const auto value = find(key);
    if (!value) return std::string(fallback);
    if (value->size() != 6) throw BadRequest("malformed colour");
    for (char c : *value) {
        if (hexValue(c) < 0) throw BadRequest("malformed colour");
    }
    return *value;
}

}  // namespace server
