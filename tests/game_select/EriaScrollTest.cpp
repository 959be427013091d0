/*
 * Checks the plates that stand for a room's questions on the select screen: how many show, which
 * are lit and can be pressed, and how their light pulses. A test opens the select screen, writes
 * question states to the save data where it needs them, calls _set with a room and a question
 * number, and reads the plates back. States must be saved before _set is called. For room sizes
 * from one to five a second catalogue is built from a renumbered question file and swapped into
 * the root for the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "Select/EriaItem.h"
#include "Select/EriaScroll.h"
#include "SelectFixture.h"
#include "lib/Pro.h"
#include "runtime/ColorTransform.h"
#include "runtime/TextField.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "support/TempDir.h"
#include "system/input/MyClickManager.h"
#include "system/text/TextManager.h"

// Every stage shows one plate per question, whatever its count (one to five).
TEST_F(SelectTest, EachRoomShowsOnePlatePerQuestion) {
    openSelect();
    Pro& pro = *root().pro;
    EriaScroll& plates = select().eriaScroll();
    for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) {
        int count = pro.getStageCnt(stage);
        ASSERT_GE(count, 1);
        ASSERT_LE(count, EriaScroll::ERIA_LENGTH);
        // The same plates are set again for every stage, so ones hidden for a short room must come
        // back for a longer one.
        plates._set(stage, pro.idToNextStageNo(stage));
        for (int i = 1; i <= EriaScroll::ERIA_LENGTH; ++i)
            EXPECT_EQ(plates.selectErias(i)->visible(), i <= count) << "stage " << stage << " plate " << i;
    }
}

TEST_F(SelectTest, PlatesShowSolvedOpenAndLockedQuestions) {
    openSelect();
    Pro& pro = *root().pro;
    int stage = 1, first = pro.idToNextStageNo(stage);
    ASSERT_GE(pro.getStageCnt(stage), 3);
    root().saveData->setEriasStatus(first, PlayStatus::CLEAR);
    // The third question, first + 2, is left untouched and so serves as the locked one.
    root().saveData->setEriasStatus(first + 1, PlayStatus::YET_ENTER);
    EriaScroll& plates = select().eriaScroll();
    plates._set(stage, first);
    EXPECT_EQ(plates.roomPlate()->text(), "101号室");
    EriaItem& solved = *plates.selectErias(1);
    EriaItem& open = *plates.selectErias(2);
    EriaItem& locked = *plates.selectErias(3);
    EXPECT_EQ(solved.currentFrame(), EriaItem::FRAME_CLEAR);
    EXPECT_TRUE(solved.lightFlg());
    EXPECT_EQ(open.currentFrame(), EriaItem::FRAME_OPEN);
    EXPECT_TRUE(open.lightFlg());
    // A locked plate stands on the same frame as an open one; its light, darkened colour and
    // refused clicks tell them apart.
    EXPECT_EQ(locked.currentFrame(), EriaItem::FRAME_OPEN);
    EXPECT_FALSE(locked.lightFlg());
    EXPECT_NEAR(locked.colorTransform().redMultiplier, 0.5, 1e-9);
    EXPECT_EQ(root().myClickManager->getClickFlg(&locked), std::optional<bool>(false));
    EXPECT_EQ(root().myClickManager->getClickFlg(&open), std::optional<bool>(true));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(plates.selectErias(i)->eriaSelect()->currentFrame(), i);
}

TEST_F(SelectTest, TheFirstPlateIsOpenEvenWhileItsQuestionIsLocked) {
    openSelect();
    Pro& pro = *root().pro;
    int stage = 2;  // never opened on a fresh start
    EriaScroll& plates = select().eriaScroll();
    plates._set(stage, pro.idToNextStageNo(stage));
    EXPECT_TRUE(plates.selectErias(1)->lightFlg());
    EXPECT_FALSE(plates.selectErias(2)->lightFlg());
}

TEST_F(SelectTest, TheLightPulsesBetweenFullAndFourTenthsAndRestartsDimming) {
    openSelect();
    EriaScroll& plates = select().eriaScroll();
    plates._set(1, root().pro->idToNextStageNo(1));
    auto alpha = [&] { return plates.selectErias(1)->light()->alpha(); };
    // Each call takes off 0.025, so 24 calls take off 0.6 and lead from 1 to 0.4. There
    // changeLoopFlg turns true, and another 24 calls lead back to 1.
    for (int n = 1; n <= 24; ++n) {
        plates.lightLoop();
        EXPECT_NEAR(alpha(), 1 - 0.025 * n, 1e-9) << n;
    }
    EXPECT_TRUE(plates.changeLoopFlg());
    for (int n = 1; n <= 24; ++n) plates.lightLoop();
    EXPECT_NEAR(alpha(), 1, 1e-9);
    EXPECT_FALSE(plates.changeLoopFlg());
    // Dims once so that the light is at 0.975 when _set is called; _set must bring it back to 1,
    // and the next call must dim again.
    plates.lightLoop();
    plates._set(1, root().pro->idToNextStageNo(1));
    EXPECT_NEAR(alpha(), 1, 1e-9);
    plates.lightLoop();
    EXPECT_NEAR(alpha(), 0.975, 1e-9);
}

namespace {

// The shipped question file renumbered so that rooms 1 to 5 hold one to five questions (the
// rest four or three each), and a catalogue built over it.
struct CountsCatalogue {
    explicit CountsCatalogue(const std::filesystem::path& installed)
        : files(dir.path() / "private", dir.path()), manager(files), pro(std::make_unique<Pro>(manager)) {
        // copy_file does not create the folder it copies into.
        std::filesystem::create_directories(dir.path() / "textfile");
        std::filesystem::copy_file(installed / "textfile" / Pro::WORDS_FILE, dir.path() / "textfile" / Pro::WORDS_FILE);
        std::ifstream in(installed / "textfile" / Pro::QUEST_FILE);
        std::ofstream out(dir.path() / "textfile" / Pro::QUEST_FILE);
        // The sixteen counts add up to 54: 15 for the first five rooms, then six fours and five
        // threes. The test compares questionLength with the shipped catalogue, so a change here
        // must keep the total.
        const std::vector<int> counts = {1, 2, 3, 4, 5, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3};
        std::size_t stage = 0;
        int inStage = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            // A full room is left before the next line is numbered. With counts 1, 2, 3 the
            // numbers written run 1, 1, 2, 1, 2, 3.
            if (stage < counts.size() && inStage == counts[stage]) {
                ++stage;
                inStage = 0;
            }
            // The third field is the question's number in its room.
            std::size_t first = line.find('\t'), second = line.find('\t', first + 1), third = line.find('\t', second + 1);
            // Both cuts keep their tab, so only the third field changes and the rest of the line
            // is copied as it was.
            out << line.substr(0, second + 1) << ++inStage << line.substr(third) << '\n';
        }
        // Flushes the file before the manager reads it; lines still in the buffer would be
        // missing.
        out.close();
        manager.addFile(Pro::QUEST_FILE);
        manager.addFile(Pro::WORDS_FILE);
        pro->onCompleteLoader();
    }
    // Members are built in this order and each needs the ones above it: files takes its paths from
    // dir, manager takes files, and pro takes manager.
    TempDir dir{"counts"};
    platform::Files files;
    TextManager manager;
    std::unique_ptr<Pro> pro;
};

}  // namespace

// Rooms of one to five questions, each with its own number of plates, every one of them open.
TEST_F(SelectTest, ARoomOfOneToFiveQuestionsShowsThatManyPlates) {
    openSelect();
    CountsCatalogue counts(root().services().files.installedDir());
    Pro& shipped = *root().pro;
    ASSERT_EQ(counts.pro->questionLength, shipped.questionLength);
    EriaScroll& plates = select().eriaScroll();
    for (int stage = 1; stage <= EriaScroll::ERIA_LENGTH; ++stage) {
        ASSERT_EQ(counts.pro->getStageCnt(stage), stage);
        int first = counts.pro->idToNextStageNo(stage);
        // Opens every question of the room, so each visible plate must be lit, not just the first.
        for (int q = first; q < first + stage; ++q) root().saveData->setEriasStatus(q, PlayStatus::YET_ENTER);
        root().pro.swap(counts.pro);  // the plates read the root's catalogue
        plates._set(stage, first);
        // Swapped back before any check, so the root has its own catalogue again for the next
        // round and at the end of the test.
        root().pro.swap(counts.pro);
        for (int i = 1; i <= EriaScroll::ERIA_LENGTH; ++i) {
            EXPECT_EQ(plates.selectErias(i)->visible(), i <= stage) << "room " << stage << " plate " << i;
            if (i <= stage) {
                EXPECT_TRUE(plates.selectErias(i)->lightFlg()) << "room " << stage << " plate " << i;
            }
        }
    }
}
