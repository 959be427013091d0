/*
 * Prepares addresses for requests, resolves references against a base and unpacks "data:"
 * addresses into bytes. Unpacking sends the payload through the percent decoder and, when the
 * header asks for it, on through the base64 decoder; a failure in either gives nothing. No state
 * is kept between calls.
 */
#include "platform/web/WebAddress.h"

#include <litehtml/url.h>

#include <array>

namespace platform::web_address {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the plain and the URL-safe alphabet, even mixed. '=', spaces and line ends are skipped
// wherever they stand, so padding is not checked, and leftover bits short of a byte are dropped.
std::optional<std::string> base64Decode(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else if (c == '=' || c == ' ' || c == '\n' || c == '\r')
            continue;
        else
            return std::nullopt;
        buffer = (buffer << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // After "TW" (19, 22) the buffer is 1238 with 12 bits waiting: 1238 >> 4 gives 77,
            // 'M', and four bits stay for the next byte.
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" ends here, while "%41" gives 4 * 16 + 1 = 65,
        // 'A'.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string encodeForRequest(const std::string& address) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string out;
    out.reserve(address.size());
    for (char c : address) {
        // Where char is signed, a byte above 0x7F would be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string resolve(const std::string& base, const std::string& reference) {
    if (base.empty()) return reference;
    try {
        return litehtml::resolve(litehtml::url(base), litehtml::url(reference)).string();
    } catch (...) {
        return reference;
    }
}

std::optional<std::string> dataBytes(const std::string& address) {
    if (address.compare(0, 5, "data:") != 0) return std::nullopt;
    const std::size_t comma = address.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::string header = address.substr(5, comma - 5);
    const std::string payload = address.substr(comma + 1);
    const bool base64 = header.size() >= 7 && header.compare(header.size() - 7, 7, ";base64") == 0;
    if (!base64) return percentDecode(payload);
    // Base64 characters may themselves be escaped ("%2B" for '+'), and the base64 decoder refuses
    // '%', so the escapes are undone first.
    std::optional<std::string> unescaped = percentDecode(payload);
    return unescaped ? base64Decode(*unescaped) : std::nullopt;
}

}  // namespace platform::web_address
