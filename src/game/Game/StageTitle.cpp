/*
 * Cuts a title into words by taking a separator or one byte at a time off its front; the number
 * and the name are both picked from that list.
 */
#include "Game/StageTitle.h"

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";

// The length of the white space at the start of the text (0 when none).
size_t spaceAt(std::string_view text) {
    if (text.empty()) return 0;
    if (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n') return 1;
    // The whole byte sequence must match, as other Japanese characters can share its first byte.
    if (text.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) return kIdeographicSpace.size();
    return 0;
}

}  // namespace

std::vector<std::string> StageTitle::words(std::string_view title) {
    std::vector<std::string> out;
    std::string word;
    while (!title.empty()) {
        if (size_t space = spaceAt(title)) {
            if (!word.empty()) out.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is emptied before the next word.
            word.clear();
            title.remove_prefix(space);
        } else {
            word += title[0];
            title.remove_prefix(1);
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

std::string StageTitle::roomNumber(std::string_view title) {
    std::vector<std::string> all = words(title);
    return all.empty() ? std::string() : all[0];
}

std::string StageTitle::name(std::string_view title) {
    std::vector<std::string> all = words(title);
    std::string out;
    // "101 A  B" gives "A B"; a title of one word gives an empty name.
    for (size_t i = 1; i < all.size(); ++i) out += (i > 1 ? " " : "") + all[i];
    return out;
}
