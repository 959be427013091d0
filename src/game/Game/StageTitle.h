#pragma once

#include <string>
#include <string_view>
#include <vector>

// A room's title as the catalogue gives it ("101号室 鍵はどこだ"): its words, split at runs of
// white space (ideographic spaces included). The first word is the room's number part.
class StageTitle {
public:
    static std::vector<std::string> words(std::string_view title);
    static std::string roomNumber(std::string_view title);
    // Everything after the number part, its words joined by single spaces.
    static std::string name(std::string_view title);
};
