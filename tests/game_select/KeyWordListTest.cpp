/*
 * Exercises the select screen's keyword list and commentary view on the headless game. Keyword
 * progress is written to the save data while the title runs, the select scene is built from it,
 * and the tests read row frames, new marks and scroll states back after taps. Opening a view takes
 * some frames, so a tap is followed by ticks before the next view is used. Two tests call the
 * commentary directly, which separates its own effects from those of the list.
 */
#include <gtest/gtest.h>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "Select/Commentary.h"
#include "Select/Header.h"
#include "Select/KeyWordList.h"
#include "Select/WordItem.h"
#include "SelectFixture.h"
#include "lib/Pro.h"
#include "runtime/BitmapData.h"
#include "runtime/TextField.h"
#include "system/input/MyClickManager.h"
#include "system/store/MySqlLite.h"

TEST_F(SelectTest, OnAFirstStartEveryKeywordRowIsDarkAndClosed) {
    openSelect();
    KeyWordList& list = select().keyWordList();
    for (int k = 1; k <= Pro::STAGE_LENGTH; ++k) {
        WordItem& row = *list.items(k);
        EXPECT_EQ(row.currentFrame(), WordItem::FRAME_NOT_GOT) << k;
        EXPECT_FALSE(row.newMark()->visible()) << k;
        // An empty optional would fail this comparison too, so the row must have a click flag and
        // that flag must be off.
        EXPECT_EQ(root().myClickManager->getClickFlg(&row), std::optional<bool>(false)) << k;
        EXPECT_EQ(row.roomPlate()->currentFrame(), k);
    }
    EXPECT_FALSE(select().header().newMark()->visible());
}

// The introduction has been seen (begginWord 2), so the list opens without a popup.
TEST_F(SelectTest, AnUnreadKeywordBlinksUntilItsCommentaryIsOpened) {
    openSelect([&] {
        root().saveData->setWordData(3);
        // Keyword 5 is obtained and then read, keyword 3 only obtained. Both rows show the got
        // frame, so the new mark alone tells them apart.
        root().saveData->setWordData(5);
        root().saveData->lookedWordData(5);
        root().so->data["begginWord"] = 2;
    });
    KeyWordList& list = select().keyWordList();
    EXPECT_TRUE(list.items(3)->newMark()->visible());
    EXPECT_EQ(list.items(3)->currentFrame(), WordItem::FRAME_GOT);
    EXPECT_EQ(list.items(3)->wordPlate()->currentFrame(), 3);
    EXPECT_FALSE(list.items(5)->newMark()->visible());
    EXPECT_EQ(list.items(5)->currentFrame(), WordItem::FRAME_GOT);
    EXPECT_TRUE(select().header().newMark()->visible());

    tapOn(*select().header().toKeyword());
    tick(24);
    ASSERT_EQ(select().scrollStat(), SelectScene::SCROLL_KEYWORD_WAIT);
    tapOn(*list.items(3));
    EXPECT_FALSE(list.items(3)->newMark()->visible());
    EXPECT_EQ(root().saveData->getWordData(3), PlayStatus::WORD_LOOKED);
    // Keyword 3 was the only unread one, so reading it clears the header's mark as well.
    EXPECT_FALSE(select().header().newMark()->visible());
    tick(24);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_COMMENTARY);
    EXPECT_FALSE(select().commentary().boyaki()->text().empty());

    // From the commentary the back button returns to the list.
    tapOn(*select().header().toStageBack());
    tick(24);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_KEYWORD_WAIT);

    // A second visit shows that the read state comes from the save data and not from the row that
    // was tapped.
    toSelect();
    EXPECT_FALSE(select().keyWordList().items(3)->newMark()->visible());
}

TEST_F(SelectTest, ALockedKeywordRowOpensNoCommentary) {
    openSelect([&] { root().so->data["begginWord"] = 2; });
    tapOn(*select().header().toKeyword());
    tick(24);
    tapOn(*select().keyWordList().items(1));
    tick(24);
    // With begginWord at 2 no introduction covers the list, so the unchanged view is the locked
    // row's doing.
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_KEYWORD_WAIT);
    EXPECT_EQ(root().saveData->getWordData(1), 0);
}

// Every commentary of the keyword file: the marker shows only for a text that scrolls, and at the
// last line the fade is gone and the marker rests at the bottom of its track.
TEST_F(SelectTest, TheCommentaryMarkerAndFadeShowOnlyWhileMoreLinesFollow) {
    openSelect();
    Commentary& view = select().commentary();
    for (int k = 1; k <= Pro::STAGE_LENGTH; ++k) {
        view.commentSet(k);
        rt::TextField& text = *view.boyaki();
        // A maxScrollV of 1 means that the first line is also the last scroll position: the whole
        // text fits.
        bool scrolls = text.maxScrollV() > 1;
        EXPECT_EQ(view.scrolls(), scrolls) << k;
        EXPECT_EQ(view.marker()->visible(), scrolls) << k;
        EXPECT_EQ(text.scrollV(), 1) << k;
        if (!scrolls) {
            EXPECT_EQ(text.mask(), nullptr) << k;
            continue;
        }
        EXPECT_NE(text.mask(), nullptr) << k;
        EXPECT_DOUBLE_EQ(view.marker()->y(), view.markerStartY()) << k;
        // No tick follows, so scrolling the text must itself update fade and marker. With a start
        // of 100, a track of 200 and a marker 20 high, the marker ends at 280.
        text.setScrollV(text.maxScrollV());
        EXPECT_EQ(text.mask(), nullptr) << k;
        EXPECT_NEAR(view.marker()->y(), view.markerStartY() + view.depthBase()->height() - view.marker()->height(), 1e-6)
            << k;
    }
}

TEST_F(SelectTest, ACommentaryMarksItsKeywordRead) {
    openSelect([&] { root().saveData->setWordData(2); });
    // Called without a tap on the list: showing the commentary is what stores the keyword as read.
    select().commentary().commentSet(2);
    EXPECT_EQ(root().saveData->getWordData(2), PlayStatus::WORD_LOOKED);
}

