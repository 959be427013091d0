// The playthrough's script, from the shipped content: what it does from a first start and where
// it goes on from a save.

#include <gtest/gtest.h>

#include <regex>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "playthrough/PlaythroughScript.h"
#include "playthrough/PlaythroughSource.h"
#include "system/store/StoreData.h"

namespace {

using Elem = StoreValue::Elem;

// The installed content is loaded on the first call and kept, so the tests share one copy.
const PlaythroughSource& source() {
    static const PlaythroughSource loaded(KABEMI_INSTALLED_DIR);
    return loaded;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The comment that names the first room entered, "101号室 鍵はどこだ: floor 1, plate 1".
std::string firstEntry(const std::string& script) {
    std::smatch m;
    // The pattern cannot run past the end of a line, and the first match wins. A script that
    // enters no room gives an empty string.
    std::regex entry("# ([0-9]+号室[^\\n]*: floor [0-9], plate [0-9])");
    return std::regex_search(script, m, entry) ? m[1].str() : "";
}

// A save whose questions below `solvedBelow` are solved, their rooms cleared and opened as the game
// does it, the hint of question 1 unlocked and the introduction read.
class Save {
public:
    explicit Save(int solvedBelow) : progress(source().pro()) {
        // The bound is exclusive: 4 solves questions 1 to 3, and 1 solves none.
        for (int q = 1; q < solvedBelow; ++q) progress.solve(q);
        progress.unlockHint(1);
    }
    // Reads `progress` and `ending` when called, so a test can change either after construction
    // and still get them into the save.
    StoreData data() const {
        StoreData d;
        d["stagesStatus"] = list(progress.stagesText());
        d["EriasStatus"] = list(progress.questionsText());
        d["WordData"] = list(progress.wordsText());
        d["hintData"] = list(progress.hintsText());
        d["begginWord"] = 2;
        d["review"] = 1;
        d["endingFlg"] = ending;
        return d;
    }
    static StoreValue list(const std::string& text) {
        std::vector<StoreValue> items;
        std::stringstream in(text);
        // "0,3,3" becomes the integers 0, 3 and 3; an item that is not a number makes stoi throw.
        for (std::string n; std::getline(in, n, ',');) items.emplace_back(std::stoi(n));
        return StoreValue::vector(Elem::Int, items);
    }
    Progress progress;
    int ending = 0;
};

// Progress is built again from the stored values, not handed over, so these tests also cover the
// reading of a save.
std::string scriptFrom(const StoreData& data) {
    return PlaythroughScript(source(), Progress(source().pro(), data), {}).text();
}

TEST(PlaythroughSourceTest, EveryQuestionHasARouteAndTheRoomsOpenInTheirOrder) {
    EXPECT_EQ(source().problems(), std::vector<std::string>{});
    EXPECT_EQ(source().routes().size(), static_cast<std::size_t>(source().pro().questionLength));
    // Room 5 opens last, after room 16, so the opening order is not the order of the numbers.
    EXPECT_EQ(source().openingOrder(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 5}));
    int zooming = 0;
    for (const auto& [q, route] : source().routes()) {
        SCOPED_TRACE(route.id);
        EXPECT_FALSE(route.answerZone.empty());
        EXPECT_TRUE(route.missDx != 0 || route.missDy != 0) << "the wrong spot is not the anchor's centre";
        EXPECT_EQ(route.missDx % 8, 0);
        EXPECT_EQ(route.missDy % 8, 0);
        // Counts routes that zoom, however many zooms each has.
        if (!route.zooms.empty()) ++zooming;
    }
    EXPECT_GE(zooming, 12) << "the rooms' closer views are reached by zooming";
}

TEST(PlaythroughScriptTest, FromAFirstStartItPlaysEveryRoomAndEndsWithTheChecks) {
    std::string script = PlaythroughScript(source(), Progress(source().pro()), {}).text();
    EXPECT_EQ(firstEntry(script), "101号室 鍵はどこだ: floor 1, plate 1");
    EXPECT_EQ(countOf(script, "# a wrong spot first"), 16) << "one miss in every room";
    EXPECT_EQ(countOf(script, "# question "), source().pro().questionLength);
    EXPECT_EQ(countOf(script, "toHint"), 1);
    EXPECT_EQ(countOf(script, "tap @Main/SelectScene/KeyWordComment/animIn/toClose"), 1);
    EXPECT_EQ(countOf(script, "tap @Main/SelectScene/ReviewPop/animIn/toEnd1"), 1);
    EXPECT_EQ(countOf(script, "tap @Main/SelectScene/keyWordlScroll/selects/word1"), 1);
    EXPECT_EQ(countOf(script, "tap @Main/SelectScene/EndPop/animIn/toEnding"), 1);
    // The last page of the monologue takes no tap on toNext: five pages would give four taps.
    EXPECT_EQ(countOf(script, "tap @Main/EndingScene/toNext"), static_cast<int>(source().monologue().size()) - 1);
    EXPECT_NE(script.find("expect store endingFlg 1\nquit\n"), std::string::npos);
    EXPECT_EQ(countOf(script, "state "), 0) << "no snapshots unless asked for";
}

TEST(PlaythroughScriptTest, FromASaveItGoesOnWhereTheSaveStands) {
    struct Case {
        const char* name;
        int solvedBelow;
        std::string firstRoom;
        int misses;
    };
    // With 3, questions 1 and 2 are solved and the script enters room 101 at its third plate. With
    // 4, that room is done and the script begins at room 102. Both leave 15 of the 16 misses of a
    // first start.
    for (const Case& c : std::vector<Case>{
             {"inside room 101", 3, "101号室 鍵はどこだ: floor 1, plate 3", 15},
             {"at the start of room 102", 4, "102号室 テレビの音: floor 1, plate 1", 15},
             {"inside room 201", 14, "201号室 時刻表: floor 2, plate 3", 12},
         }) {
        SCOPED_TRACE(c.name);
        std::string script = scriptFrom(Save(c.solvedBelow).data());
        EXPECT_EQ(firstEntry(script), c.firstRoom);
        EXPECT_EQ(countOf(script, "# a wrong spot first"), c.misses);
        EXPECT_EQ(countOf(script, "toHint"), 0) << "the save has the hint";
        EXPECT_EQ(countOf(script, "KeyWordComment"), 0) << "the save has read the introduction";
    }
}

// A kill between two of a clear's writes: the room is cleared but the next one not yet open.
// Solving the room's last question again opens it.
TEST(PlaythroughScriptTest, ARoomClearedWithoutItsNextRoomOpenIsSolvedAgainFromItsLastQuestion) {
    // Questions 1 to 3 are solved, which clears room 101 and opens room 102; the steps below take
    // back the opening alone.
    Save save(4);
    StoreData data = save.data();
    StoreValue stages = Save::list(save.progress.stagesText());
    // Index 2 is the second room: the list has an entry 0 ahead of the rooms, as the finished
    // save's 17 values for 16 rooms show.
    stages.set(2, PlayStatus::NOT_ENTER);
    data["stagesStatus"] = stages;
    std::string script = scriptFrom(data);
    // Question 3 counts as solved in this save, yet the script must start with it, since solving
    // it is what opens room 102.
    EXPECT_EQ(firstEntry(script), "101号室 鍵はどこだ: floor 1, plate 3");
    EXPECT_EQ(countOf(script, "# a wrong spot first"), 15) << "no miss on a question solved before";
}

TEST(PlaythroughScriptTest, FromAFinishedSaveItOnlyChecks) {
    // One past the last question, as the bound is exclusive, so all of them are solved.
    Save save(source().pro().questionLength + 1);
    save.progress.lookWord(1);
    save.ending = 1;
    std::string script = scriptFrom(save.data());
    // The newline in front limits the count to lines that begin with tap, so the word inside a
    // longer line does not matter.
    EXPECT_EQ(countOf(script, "\ntap "), 0);
    EXPECT_NE(script.find("expect store stagesStatus 0,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3\n"), std::string::npos);
}

TEST(PlaythroughScriptTest, SnapshotsAreNumberedInTheFolderAskedFor) {
    PlaythroughScript::Options options;
    options.snapshots = "states";
    std::string script = PlaythroughScript(source(), Progress(source().pro()), options).text();
    // The numbers start at 1 and are padded to four digits, so the files sort by name in the order
    // they are taken.
    EXPECT_NE(script.find("state states/0001.json\n"), std::string::npos);
    EXPECT_NE(script.find("state states/0002.json\n"), std::string::npos);
}

}  // namespace
