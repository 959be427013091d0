/*
 * Converts formats between partial, resolved and textual forms. A partial format is laid over a
 * resolved one field by field, while alignments and colours go to and from strings. The parsers
 * return nullopt for text they can't read, which keeps a bad colour distinct from black.
 */
#include "runtime/text/TextFormat.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace rt {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for a negative char, which bytes above 0x7F may be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Both directions read this table, so a written name parses back to the same alignment.
constexpr std::array<std::pair<TextAlign, const char*>, 4> kAlignNames{{
    {TextAlign::Left, "LEFT"},
    {TextAlign::Center, "CENTER"},
    {TextAlign::Right, "RIGHT"},
    {TextAlign::Justify, "JUSTIFY"},
}};

}  // namespace

CharFormat TextFormat::appliedTo(CharFormat base) const {
    if (font) base.face = *font;
    if (size) base.size = *size;
    if (color) base.color = *color;
    if (bold) base.bold = *bold;
    if (align) base.align = *align;
    return base;
}

TextFormat TextFormat::of(const CharFormat& f) {
    return TextFormat{f.face, f.size, f.color, f.bold, f.align};
}

const char* alignName(TextAlign align) {
    for (const auto& [a, name] : kAlignNames)
        if (a == align) return name;
    return "LEFT";
}

std::optional<TextAlign> alignFromName(std::string_view name) {
    for (const auto& [a, n] : kAlignNames)
        if (equalsIgnoringCase(name, n)) return a;
    return std::nullopt;
}

std::optional<uint32_t> parseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    else return std::nullopt;
    // Either prefix may precede either length, so "0xABC" is accepted just like "#ABC".
    if (text.size() != 6 && text.size() != 3) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int h = hexValue(c);
        if (h < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(h);
        // The short form doubles each digit: "#F80" gives FF, 88, 00, that is 0xFF8800.
        if (text.size() == 3) value = value * 16 + static_cast<uint32_t>(h);
    }
    return value;
}

std::string colorText(uint32_t color) {
    // Exactly "#", six digits and the terminator; the mask below keeps the number to six digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
    return buf;
}

}  // namespace rt
