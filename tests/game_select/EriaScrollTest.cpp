#include <gtest/gtest.h>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "Select/EriaItem.h"
#include "Select/EriaScroll.h"
#include "SelectFixture.h"
#include "lib/Pro.h"
#include "runtime/ColorTransform.h"
#include "runtime/TextField.h"
#include "system/input/MyClickManager.h"

// Every stage shows one plate per question, whatever its count (one to five).
TEST_F(SelectTest, EachRoomShowsOnePlatePerQuestion) {
    openSelect();
    Pro& pro = *root().pro;
    EriaScroll& plates = select().eriaScroll();
    for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) {
        int count = pro.getStageCnt(stage);
        ASSERT_GE(count, 1);
        ASSERT_LE(count, EriaScroll::ERIA_LENGTH);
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
    for (int n = 1; n <= 24; ++n) {
        plates.lightLoop();
        EXPECT_NEAR(alpha(), 1 - 0.025 * n, 1e-9) << n;
    }
    EXPECT_TRUE(plates.changeLoopFlg());
    for (int n = 1; n <= 24; ++n) plates.lightLoop();
    EXPECT_NEAR(alpha(), 1, 1e-9);
    EXPECT_FALSE(plates.changeLoopFlg());
    plates.lightLoop();
    plates._set(1, root().pro->idToNextStageNo(1));
    EXPECT_NEAR(alpha(), 1, 1e-9);
    plates.lightLoop();
    EXPECT_NEAR(alpha(), 0.975, 1e-9);
}
