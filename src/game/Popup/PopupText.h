#pragma once

#include <string>
#include <string_view>

// The catalogue's story texts as the popups show them: colour passages in the game's pink,
// and the share message's text with every colour tag taken out.
class PopupText {
public:
    static constexpr const char* PINK = "#E0487A";

    // Formatted text: the catalogue's colour tag (and any marker left unexpanded) in pink.
    static std::string storyHtml(std::string_view text);
    // Plain text: every opening and closing colour tag removed.
    static std::string withoutColour(std::string_view text);
};
