#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

enum class TextAlign { Left, Center, Right, Justify };

// The family every field falls back to: the Japanese Gothic installed with the game.
inline constexpr const char* kDefaultFontFace = "IPAexGothic";

// The resolved format of one character. Alignment belongs to the paragraph; every character
// of a paragraph carries the same one.
struct CharFormat {
    std::string face = kDefaultFontFace;
    int size = 12;
    uint32_t color = 0x000000;  // 0xRRGGBB
    bool bold = false;
    TextAlign align = TextAlign::Left;

    bool sameRun(const CharFormat& o) const {
        return face == o.face && size == o.size && color == o.color && bold == o.bold;
    }
    bool operator==(const CharFormat&) const = default;
};

// A partial format as code sets it: only the fields that are given change a character.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<int> size;
    std::optional<uint32_t> color;
    std::optional<bool> bold;
    std::optional<TextAlign> align;

    CharFormat appliedTo(CharFormat base) const;
    static TextFormat of(const CharFormat& f);
};

const char* alignName(TextAlign align);                         // "LEFT", "CENTER", ...
std::optional<TextAlign> alignFromName(std::string_view name);  // any case
std::optional<uint32_t> parseColor(std::string_view text);      // "#RRGGBB", "#RGB", "0xRRGGBB"
std::string colorText(uint32_t color);                          // "#RRGGBB"

}  // namespace rt
