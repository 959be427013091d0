#pragma once

#include <string>
#include <string_view>

namespace server {

// Escapes the five characters that could open markup or leave an attribute value.
std::string htmlEscape(std::string_view text);
void appendHtmlEscaped(std::string& out, std::string_view text);
void appendNumber(std::string& out, long long n);

// The frame shared by every page: the game's web view reads the title, the body's colours
// and size, and the body's markup, so it stays plain.
struct PageFrame {
    std::string_view title;
    std::string_view background;  // six hexadecimal digits
    std::string_view textColor;   // six hexadecimal digits
    int width = 0;                // 0: as wide as the viewer
    int height = 0;               // 0: as high as the content
};

// `body` is markup already escaped by the caller.
std::string htmlPage(const PageFrame& frame, std::string_view body);
// The same page in two halves around a body the caller appends in between.
void appendPageOpening(std::string& out, const PageFrame& frame);
void appendPageClosing(std::string& out);

// A square picture for a creative: a rounded tile in `accent` with a window-like emblem,
// as a data: address for an <img>.
std::string emblemImage(std::string_view accent, std::string_view ink);

}  // namespace server
