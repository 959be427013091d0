#pragma once

#include <string>
#include <string_view>

namespace rt::text {

// Fields count characters as code points; Pango wants UTF-8. Invalid bytes become U+FFFD.
std::u32string utf8ToU32(std::string_view utf8);
std::string u32ToUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t c);

}  // namespace rt::text
