#include <gtest/gtest.h>

#include <functional>

#include "ConstTables/PlayStatus.h"
#include "Popup/PopupParts.h"
#include "Popup/TimelinePopup.h"
#include "SaveDataManager.h"
#include "Select/Door.h"
#include "Select/Header.h"
#include "Select/KeyWordList.h"
#include "Select/StageDoors.h"
#include "Select/WordItem.h"
#include "SelectFixture.h"
#include "lib/Pro.h"
#include "runtime/Stage.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// The popup the select screen shows, as a child of the scene.
TimelinePopup* shownPopup(SelectScene& scene) {
    for (int i = scene.numChildren() - 1; i >= 0; --i) {
        auto* pop = dynamic_cast<TimelinePopup*>(scene.getChildAt(i).get());
        if (pop && pop->visible()) return pop;
    }
    return nullptr;
}

}  // namespace

class SelectPopupTest : public SelectTest {
protected:
    bool runUntil(const std::function<bool()>& done, int limit = 240) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    void key(const char* name) { device().key(name); }
    bool popupGone() { return select().openPopNo() == BaseScene::POP_NO_NONE; }
};

// ---- The footer banner and the scroll meters behind the store-review gate ----

struct GateCase {
    const char* name;
    bool open;
};

class SelectGateTest : public SelectTest, public ::testing::WithParamInterface<GateCase> {};

// With the gate shut there is no footer banner: the meters of the building and of the keyword
// list take its 100 points, their touch areas 50 points lower. (The banner itself, started
// through the gate, is tested on the real ad manager with the shell's adverts.)
TEST_P(SelectGateTest, WithTheGateShutTheMetersTakeTheBannersPlace) {
    const bool open = GetParam().open;
    startAtTitle();
    ads->sinsa = true;
    toSelect();
    auto part = [&](rt::DisplayObjectContainer& view, const char* name) { return view.getChildByName(name); };
    const double doorsArea = part(select().stageDoors(), "depthArea")->height();
    const double doorsAreaY = part(select().stageDoors(), "depthArea")->y();
    const double listBase = part(select().keyWordList(), "depthBase")->height();

    ads->sinsa = open;
    toSelect();
    const double grown = open ? 0 : SelectScene::METER_GROW_WITHOUT_BANNER;
    EXPECT_DOUBLE_EQ(part(select().stageDoors(), "depthArea")->height(), doorsArea + grown);
    EXPECT_DOUBLE_EQ(part(select().stageDoors(), "depthArea")->y(), doorsAreaY + grown / 2);
    EXPECT_DOUBLE_EQ(part(select().keyWordList(), "depthBase")->height(), listBase + grown);

    int stopped = ads->count("banners stopped");
    tapOn(*select().header().toStageBack());
    ASSERT_TRUE(runUntilStarted("TitleScene"));
    EXPECT_GT(ads->count("banners stopped"), stopped);
}

INSTANTIATE_TEST_SUITE_P(Gate, SelectGateTest, ::testing::Values(GateCase{"open", true}, GateCase{"shut", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The four popups ----

TEST_F(SelectPopupTest, TheKeywordIntroductionClosesForGoodAndTheDoorsCarryOn) {
    openSelect([&] { root().saveData->setWordData(1); });
    EXPECT_EQ(select().selectStat(), SelectScene::SELECT_STAT_IDLE);  // parked for the popup
    ASSERT_TRUE(runUntil([&] { return select().openPopNo() == SelectScene::POP_TO_KEYWORD_COMMENT; }));
    TimelinePopup* pop = shownPopup(select());
    ASSERT_NE(pop, nullptr);
    tapOn(*popupPart<rt::DisplayObject>(pop, "animIn/toClose"));
    ASSERT_TRUE(runUntil([&] { return popupGone(); }));
    EXPECT_EQ(select().selectStat(), SelectScene::SELECT_STAT_NORMAL);
    EXPECT_EQ(root().so->data.get("begginWord").toInt(), 2);

    toSelect();
    tick(24);
    EXPECT_TRUE(popupGone());
    EXPECT_TRUE(select().header().newMark()->visible());  // the keyword itself is still unread
}

TEST_F(SelectPopupTest, TheReviewRequestAnsweredOnItsFirstPageRestoresTheDoorsAndIsNotAskedAgain) {
    openSelect([&] {
        ads->sinsa = true;
        for (int stage = 1; stage <= 3; ++stage) clearStage(stage);
    });
    ASSERT_TRUE(runUntil([&] { return select().openPopNo() == SelectScene::POP_TO_REVIEW; }));
    TimelinePopup* pop = shownPopup(select());
    ASSERT_NE(pop, nullptr);
    // Its buttons take presses once it has opened.
    ASSERT_TRUE(runUntil([&] { return pop->popStat == BasePopup::STAT_IDLE; }));
    tapOn(*popupPart<rt::DisplayObject>(pop, "animIn/toEnd2"));
    tick();
    EXPECT_EQ(root().so->data.get("review").toInt(), 1);
    tapOn(*popupPart<rt::DisplayObject>(pop, "animIn/toClose"));
    ASSERT_TRUE(runUntil([&] { return popupGone(); }));
    EXPECT_EQ(select().selectStat(), SelectScene::SELECT_STAT_NORMAL);

    toSelect();
    tick(24);
    EXPECT_TRUE(popupGone());
}

TEST_F(SelectPopupTest, TheLinePopupOpensFromTheTopOfTheBuildingAndGoesWhenClosed) {
    openSelect([&] { root().pro->lastOpenPage = StageDoors::DOOR_SET_LENGTH; });
    tapOn(*select().stageDoors().toLineat());
    ASSERT_TRUE(runUntil([&] { return select().openPopNo() == SelectScene::POP_TO_LINEAT; }));
    TimelinePopup* pop = shownPopup(select());
    ASSERT_NE(pop, nullptr);
    tapOn(*popupPart<rt::DisplayObject>(pop, "animIn/toClose"));
    tick();
    EXPECT_TRUE(popupGone());
    EXPECT_EQ(shownPopup(select()), nullptr);  // taken off the scene at once

    // A second opening is a new popup, and works the same.
    tapOn(*select().stageDoors().toLineat());
    ASSERT_TRUE(runUntil([&] { return select().openPopNo() == SelectScene::POP_TO_LINEAT; }));
    ASSERT_NE(shownPopup(select()), nullptr);
}

// ---- The desktop's keys ----

// Escape is the finger on the back button: from a room's plates to the building, from a
// commentary to the list, from the list to the building, from the building to the title.
TEST_F(SelectPopupTest, EscapeGoesBackOneViewAtATime) {
    openSelect([&] {
        root().saveData->setWordData(1);
        root().so->data["begginWord"] = 2;
    });
    // Each key waits until the fade that brought its view has gone, as a finger must.
    tapOn(*select().stageDoors().door(1, 1));
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_ERIA_WAIT; }));
    tick(6);
    key("Escape");
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_STAGE_WAIT; }));
    tick(6);
    tapOn(*select().header().toKeyword());
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_KEYWORD_WAIT; }));
    tick(6);
    tapOn(*select().keyWordList().items(1));
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_COMMENTARY; }));
    tick(6);
    key("Escape");
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_KEYWORD_WAIT; }));
    tick(6);
    key("Escape");
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_STAGE_WAIT; }));
    tick(6);
    key("Escape");
    EXPECT_TRUE(runUntilStarted("TitleScene"));
}

struct EscapeCase {
    const char* name;
    int popup;
    std::function<void(Main&, FakeAds&)> progress;
    const char* storeKey;  // what closing it stores, if anything
    int stored;
};

class SelectEscapeTest : public SelectPopupTest, public ::testing::WithParamInterface<EscapeCase> {};

// Escape closes the open popup (the review request by its button that ends the request) and
// never reaches the back button beneath it.
TEST_P(SelectEscapeTest, EscapeClosesTheOpenPopupAndNothingElse) {
    const EscapeCase& c = GetParam();
    openSelect([&] { c.progress(root(), *ads); });
    ASSERT_TRUE(runUntil([&] { return select().openPopNo() == c.popup; }));
    TimelinePopup* pop = shownPopup(select());
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(runUntil([&] { return pop->popStat == BasePopup::STAT_IDLE; }));
    key("Escape");
    if (c.popup == SelectScene::POP_TO_REVIEW) {  // the closing page, then its close button
        tick();
        key("Escape");
    }
    ASSERT_TRUE(runUntil([&] { return popupGone(); }));
    if (c.storeKey) {
        EXPECT_EQ(root().so->data.get(c.storeKey).toInt(), c.stored);
    }
    tick(48);
    EXPECT_EQ(runningScene(), SelectScene::CLASS_NAME);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_STAGE_WAIT);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, SelectEscapeTest,
    ::testing::Values(
        EscapeCase{"keyword_introduction", SelectScene::POP_TO_KEYWORD_COMMENT,
                   [](Main& root, FakeAds&) { root.saveData->setWordData(1); }, "begginWord", 2},
        EscapeCase{"review_request", SelectScene::POP_TO_REVIEW,
                   [](Main& root, FakeAds& ads) {
                       ads.sinsa = true;
                       for (int stage = 1; stage <= 3; ++stage) clearStage(root, stage);
                   },
                   "review", 1},
        EscapeCase{"ending_offer", SelectScene::POP_TO_ENDINGGO,
                   [](Main& root, FakeAds&) {
                       for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) clearStage(root, stage);
                   },
                   nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectPopupTest, UpAndDownArePageButtonsOfTheBuildingOnly) {
    openSelect([&] { root().pro->lastOpenPage = 3; });
    StageDoors& doors = select().stageDoors();
    key("Up");
    EXPECT_EQ(doors.currentPage(), 4);
    tick(StageDoors::MOVE_MAX_CNT + 2);
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), doors.doorPosY(4));
    for (int n = 0; n < 3; ++n) {
        key("Down");
        tick(StageDoors::MOVE_MAX_CNT + 2);
    }
    EXPECT_EQ(doors.currentPage(), 1);
    key("Down");  // the floor at the bottom
    tick(StageDoors::MOVE_MAX_CNT + 2);
    EXPECT_EQ(doors.currentPage(), 1);

    // In a room's plates the building is out of sight: the keys leave it where it is.
    tapOn(*doors.door(1, 1));
    ASSERT_TRUE(runUntil([&] { return select().scrollStat() == SelectScene::SCROLL_ERIA_WAIT; }));
    int page = doors.currentPage();
    key("Up");
    tick(StageDoors::MOVE_MAX_CNT + 2);
    EXPECT_EQ(doors.currentPage(), page);
}
