/*
 * Loads an installed folder once, in the constructor, and derives from it what a playthrough
 * script is written from. The text files have to fill the catalogue first, since the question
 * count and the picture ids behind the routes come from it. A missing piece is noted in problems_
 * and loading goes on, so one run reports them together.
 */
#include "playthrough/PlaythroughSource.h"

#include <set>

#include "EndingScene.h"
#include "runtime/library/Library.h"

PlaythroughSource::PlaythroughSource(const std::filesystem::path& installedFolder)
    : files_({}, installedFolder), textManager_(files_), pro_(textManager_) {
    if (!rt::Library::shared().loadInstalled(installedFolder))
        problems_.push_back("the clip library of " + installedFolder.string() + " has problems (kabemi --check-assets)");
    textManager_.addFile(Pro::QUEST_FILE);
    textManager_.addFile(Pro::WORDS_FILE);
    pro_.onCompleteLoader();
    if (pro_.questionLength == 0) problems_.push_back("no questions in " + (installedFolder / "textfile").string());
    for (int q = 1; q <= pro_.questionLength; ++q) {
        // The question is picked through a static of Pro, so it must be set before
        // currentStageBackNo() is called.
        Pro::currentStageNo = q;
        std::string problem;
        if (auto route = QuestionRoute::read(rt::Library::shared(), pro_.currentStageBackNo(), problem))
            routes_.emplace(q, std::move(*route));
        else
            problems_.push_back("question " + std::to_string(q) + ": " + problem);
    }
    if (auto text = files_.readTextUtf8(installedFolder / "textfile" / EndingScene::MONOLOGUE_FILE))
        monologue_ = EndingScene::readMonologue(*text);
    if (monologue_.empty()) problems_.push_back(std::string("no monologue in ") + EndingScene::MONOLOGUE_FILE);
    std::vector<int> order = openingOrder();
    if (static_cast<int>(order.size()) != Pro::STAGE_LENGTH)
        problems_.push_back("clearing the rooms in turn opens " + std::to_string(order.size()) + " of " +
                            std::to_string(Pro::STAGE_LENGTH) + " rooms");
}

std::vector<int> PlaythroughSource::openingOrder() const {
    std::vector<int> order;
    std::set<int> seen;
    // Ends at a successor of 0 or less, or at a room already seen, so a loop in the table cannot
    // run forever.
    for (int stage = 1; stage > 0 && seen.insert(stage).second; stage = Pro::CLEAR_NEXT_STAGE_IDs.at(stage))
        order.push_back(stage);
    return order;
}
