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

// A decoded value the pages can use: UTF-8 without NUL.
std::optional<std::string> decodedValue(std::string_view s) {
    auto decoded = percentDecode(s);
    if (!decoded || !isValidUtf8(*decoded) || decoded->find('\0') != std::string::npos) return std::nullopt;
    return decoded;
}

// The keys asked for are plain; a name spelled with escapes is longer than the key it stands for.
bool sameKey(std::string_view raw, std::string_view key) {
    if (raw == key) return true;
    if (raw.size() <= key.size() || raw.find('%') == std::string_view::npos) return false;
    const auto decoded = percentDecode(raw);
    return decoded && *decoded == key;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    while (true) {
        const std::size_t escape = s.find('%', from);
        out.append(s.substr(from, escape == std::string_view::npos ? escape : escape - from));
        if (escape == std::string_view::npos) return out;
        const int high = escape + 1 < s.size() ? hexValue(s[escape + 1]) : -1;
        const int low = escape + 2 < s.size() ? hexValue(s[escape + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        from = escape + 3;
    }
}

std::string percentEncode(std::string_view s) {
    std::string out;
    appendPercentEncoded(out, s);
    return out;
}

void appendPercentEncoded(std::string& out, std::string_view s) {
    static constexpr char digits[] = "0123456789ABCDEF";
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

std::optional<std::string_view> Query::rawValue(std::string_view key) const {
    std::string_view rest = raw_;
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto equals = pair.find('=');
        if (!pair.empty() && sameKey(pair.substr(0, equals), key)) {
            return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        }
    }
    return std::nullopt;
}

std::optional<std::string> Query::find(std::string_view key) const {
    const auto raw = rawValue(key);
    if (!raw) return std::nullopt;
    return decodedValue(*raw);
}

std::optional<int> Query::number(std::string_view key, int min, int max, bool& present) const {
    const auto raw = rawValue(key);
    present = raw.has_value();
    if (!raw) return std::nullopt;
    // Digits need no decoding; an escaped number is decoded first.
    std::optional<std::string> decoded;
    if (raw->find('%') != std::string_view::npos) decoded = decodedValue(*raw);
    const std::string_view value = decoded ? std::string_view(*decoded) : *raw;
    int n = 0;
    const char* last = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), last, n);
    if (value.empty() || ec != std::errc() || ptr != last || n < min || n > max) return std::nullopt;
    return n;
}

int Query::integer(std::string_view key, int fallback, int min, int max) const {
    bool present = false;
    return number(key, min, max, present).value_or(fallback);
}

int Query::checkedInteger(std::string_view key, int fallback, int min, int max) const {
    bool present = false;
    const auto n = number(key, min, max, present);
    if (present && !n) throw BadRequest("malformed number");
    return n.value_or(fallback);
}

std::string Query::colour(std::string_view key, std::string_view fallback) const {
    const auto value = rawValue(key);
    if (!value || value->size() != 6) return std::string(fallback);
    for (char c : *value) {
        if (hexValue(c) < 0) return std::string(fallback);
    }
    return std::string(*value);
}

}  // namespace server
