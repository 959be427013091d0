#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/AssetProblem.h"

namespace rt {
class Library;
class TextField;
}  // namespace rt

namespace app {

// The story's lines as the popups lay them out. A popup breaks a text where it says "return" and
// wraps what is too long for its field; a line only a little too long leaves a few characters
// alone on a line of their own. Every line of every question, answer, miss text and hint is laid
// out in each field that shows it, with that field's own font, size and width, as the popup
// shows it.
class PopupLineRule {
public:
    // Fewer characters than this on a wrapped line read as a stray word.
    static constexpr int MIN_WRAPPED_CHARACTERS = 4;

    struct Orphan {
        int line;             // the text's own line, from 1
        std::string wrapped;  // what the field moved onto a line of its own

        bool operator==(const Orphan&) const = default;
    };

    explicit PopupLineRule(rt::Library& library) : library_(library) {}

    // The lines of a catalogue text (its "return" breaks and colour markers as the file has them)
    // that the field wraps with too little on a wrapped line. The field keeps the text.
    static std::vector<Orphan> orphans(rt::TextField& field, std::string_view catalogueText);

    // Checks the texts of the folder's quest.txt and words.txt; a missing text file is noted, a
    // missing field is a problem.
    void check(const std::filesystem::path& textFolder, std::vector<rt::library::AssetProblem>& problems);

    // "popup lines: 340 texts measured in 7 fields", and what waited.
    std::string summary() const;

private:
    rt::Library& library_;
    int texts_ = 0, fields_ = 0;
    std::string notes_;
};

}  // namespace app
