#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lib/Pro.h"
#include "platform/Files.h"
#include "playthrough/QuestionRoute.h"
#include "system/text/TextManager.h"

// What the playthrough is written from, all read from an installed folder the way the game reads
// it: the stage catalogue of the text files, the route to each question's answer in its room
// picture, and the ending's monologue.
class PlaythroughSource {
public:
    // Loads the shared clip library from the folder's library too.
    explicit PlaythroughSource(const std::filesystem::path& installedFolder);
    PlaythroughSource(const PlaythroughSource&) = delete;
    PlaythroughSource& operator=(const PlaythroughSource&) = delete;

    const Pro& pro() const { return pro_; }
    // Question number to its route; a question whose picture gives none is left out (and named in
    // `problems`).
    const std::map<int, QuestionRoute>& routes() const { return routes_; }
    const std::vector<std::string>& monologue() const { return monologue_; }
    // What keeps the whole game from being played; empty when nothing does.
    const std::vector<std::string>& problems() const { return problems_; }

    // The rooms in the order clearing them opens them, from room 101.
    std::vector<int> openingOrder() const;

private:
    platform::Files files_;
    TextManager textManager_;
    Pro pro_;
    std::map<int, QuestionRoute> routes_;
    std::vector<std::string> monologue_;
    std::vector<std::string> problems_;
};
