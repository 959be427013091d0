/*
 * Checks the frame loop of BaseScene through a small scene that logs its steps. A press stores a
 * code, and the next pass turns the code into a popup reservation, opens the popup and runs its
 * loop, in that order. The log therefore shows both which steps ran and in which frame. Code,
 * reservation and current popup are separate fields, and the tests follow how each is cleared.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "common/BaseScene.h"
#include "system/input/MyClickManager.h"

namespace {

// A screen with a button whose handler only stores a request, and two popups made on first use.
class PopupScene : public BaseScene {
public:
    static constexpr int CLICK_FLG_OPEN = 1;
    static constexpr int POP_NO_HELP = 1;
    static constexpr int POP_NO_NOTICE = 2;

    // The scene's own work comes before loopEndSteps, which leads to the click, opening and popup
    // steps below. That gives the order "work", "click", "open 1", "popup 1" within a single pass.
    void play_loop() override {
        log.push_back("work");
        loopEndSteps();
    }

    // The press handler: refuses while another request is pending.
    void requestOpen() {
        if (checkClick()) return;
        setClickFlg(CLICK_FLG_OPEN);
    }
    void reserve(int popNo) { yoyakuPopNo = popNo; }
    void request(int code) { setClickFlg(code); }
    void closePopup() { popupCloseFunc(); }

    int pendingClick() const { return clickFlg(); }
    bool pending() const { return checkClick(); }
    int current() const { return currentPopNo; }
    int reserved() const { return yoyakuPopNo; }

    std::vector<std::string> log;
    std::map<int, std::shared_ptr<rt::Sprite>> popups;
    int popupsMade = 0;

protected:
    // The base runs first and clears code 99. Code 1 becomes a reservation and is then reset to 0;
    // left in place it would be handled again on the next pass and block new presses.
    void clickFlgChecker() override {
        BaseScene::clickFlgChecker();
        if (clickFlg() != CLICK_FLG_OPEN) return;
        log.push_back("click");
        yoyakuPopNo = POP_NO_HELP;
        setClickFlg(0);
    }

    // The base runs first and drops a reservation made while a popup is open, so the test for zero
    // below also ends that case.
    void popupOpenFunc() override {
        BaseScene::popupOpenFunc();
        if (yoyakuPopNo <= 0) return;
        // The number is copied before the reservation is cleared, since it is still needed to find
        // and announce the popup.
        int no = yoyakuPopNo;
        yoyakuPopNo = POP_NO_NONE;
        // A first lookup inserts a null entry, and the reference lets the new sprite be stored in
        // it. Later openings find the same sprite.
        auto& popup = popups[no];
        if (!popup) {
            popup = std::make_shared<rt::Sprite>();
            ++popupsMade;
        }
        addChild(popup);  // on top of the scene
        currentPopNo = no;
        log.push_back("open " + std::to_string(no));
    }

    void _popup_loop() override { log.push_back("popup " + std::to_string(currentPopNo)); }
};

class BaseSceneTest : public ToolkitTest {
protected:
    // The scene is on the stage and its button listens before _start(), so a press can be made
    // while the loop is not yet running.
    BaseSceneTest() {
        stage().addChild(scene);
        button = addBox(*scene, 100, 100, 200, 100);
        mgr.addEventListener(button.get(), [this](rt::Event&) { scene->requestOpen(); });
    }

    std::shared_ptr<PopupScene> scene = std::make_shared<PopupScene>();
    std::shared_ptr<rt::Sprite> button;
    MyClickManager mgr{-0.3};
};

struct ClickFlgCase {
    const char* name;
    int set;
    int stored;
    bool pending;
};

// GoogleTest finds this overload by the type's namespace and prints the case name instead of raw
// bytes.
void PrintTo(const ClickFlgCase& c, std::ostream* os) { *os << c.name; }

class ClickFlgTest : public BaseSceneTest, public ::testing::WithParamInterface<ClickFlgCase> {};

TEST_P(ClickFlgTest, OnlyCodesAboveZeroArePending) {
    scene->request(7);
    // The earlier 7 makes the cases with 0 and -4 meaningful: both must replace it with 0, not
    // leave the old request standing.
    scene->request(GetParam().set);
    EXPECT_EQ(scene->pendingClick(), GetParam().stored);
    EXPECT_EQ(scene->pending(), GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(Codes, ClickFlgTest,
                         ::testing::Values(ClickFlgCase{"positive", 3, 3, true}, ClickFlgCase{"large", 99, 99, true},
                                           ClickFlgCase{"zero", 0, 0, false}, ClickFlgCase{"negative", -4, 0, false}),
                         [](const ::testing::TestParamInfo<ClickFlgCase>& info) { return std::string(info.param.name); });

TEST_F(BaseSceneTest, NothingRunsBeforeStartAndTheLoopRunsOncePerFrameAfter) {
    tick(2);
    tap(150, 150);  // the controls exist before the start, but the request waits for the loop
    EXPECT_TRUE(scene->log.empty());
    scene->_start();
    // A second start must not add a second loop; the two ticks below log "work" twice, not four
    // times.
    scene->_start();
    tick(2);
    EXPECT_EQ(scene->log,
              (std::vector<std::string>{"work", "click", "open 1", "popup 1", "work", "popup 1"}));
}

TEST_F(BaseSceneTest, APressRequestIsActedOnOnceOnTheNextPass) {
    scene->_start();
    tick();
    scene->log.clear();
    tap(150, 150);
    tap(150, 150);  // refused: one request is already pending
    EXPECT_TRUE(scene->log.empty()) << "handlers never act at once";
    EXPECT_TRUE(scene->pending());
    tick();
    tick();
    // Two presses and two passes give one click and one opening. The second pass has no code left
    // and only runs the open popup.
    std::vector<std::string> expected{"work", "click", "open 1", "popup 1", "work", "popup 1"};
    EXPECT_EQ(scene->log, expected);
    EXPECT_FALSE(scene->pending());
}

TEST_F(BaseSceneTest, TheBaseCheckerClearsTheReservedCode99) {
    scene->_start();
    // The test scene's own checker handles just code 1, so the reset of 99 has to come from the
    // base.
    scene->request(99);
    tick();
    EXPECT_EQ(scene->pendingClick(), 0);
    EXPECT_FALSE(scene->pending());
}

TEST_F(BaseSceneTest, AReservationMadeWhileAPopupIsOpenIsDropped) {
    scene->_start();
    scene->reserve(PopupScene::POP_NO_HELP);
    tick();
    ASSERT_EQ(scene->current(), PopupScene::POP_NO_HELP);
    // The last child is drawn on top, so this checks that the popup lies above the rest of the
    // scene.
    EXPECT_EQ(scene->getChildAt(scene->numChildren() - 1), scene->popups[PopupScene::POP_NO_HELP]);

    scene->reserve(PopupScene::POP_NO_NOTICE);
    tick();
    EXPECT_EQ(scene->current(), PopupScene::POP_NO_HELP);
    EXPECT_EQ(scene->reserved(), BaseScene::POP_NO_NONE);
    // The dropped popup was not even created, as the map has no entry for it.
    EXPECT_EQ(scene->popups.count(PopupScene::POP_NO_NOTICE), 0u);

    scene->closePopup();
    EXPECT_EQ(scene->current(), BaseScene::POP_NO_NONE);
    scene->log.clear();
    tick();
    EXPECT_EQ(scene->log, std::vector<std::string>{"work"}) << "it must be requested again";

    scene->reserve(PopupScene::POP_NO_NOTICE);
    tick();
    EXPECT_EQ(scene->current(), PopupScene::POP_NO_NOTICE);
}

TEST_F(BaseSceneTest, APopupIsCreatedOnceAndRaisedAgainAtEveryOpening) {
    scene->_start();
    for (int i = 0; i < 2; ++i) {
        scene->reserve(PopupScene::POP_NO_HELP);
        tick();
        // The box becomes the last child and covers the popup, so the next opening has to raise
        // the existing sprite again. Two rounds here and one more below still make a single popup.
        addBox(*scene, 0, 0, 10, 10);  // something lands above it while it is open
        scene->closePopup();
    }
    EXPECT_EQ(scene->popupsMade, 1);
    scene->reserve(PopupScene::POP_NO_HELP);
    tick();
    EXPECT_EQ(scene->getChildAt(scene->numChildren() - 1), scene->popups[PopupScene::POP_NO_HELP]);
}

TEST_F(BaseSceneTest, AStoppedLoopNoLongerRuns) {
    class StoppingScene : public PopupScene {
    public:
        // The base loop is stopped from _remove, as a real scene would do when it is taken away.
        void _remove() override { stopPlayLoop(); }
    };
    auto stopping = std::make_shared<StoppingScene>();
    stage().addChild(stopping);
    stopping->_start();
    tick();
    stopping->_remove();
    tick(3);
    // One tick ran before the stop, and the three after it add nothing to the log.
    EXPECT_EQ(stopping->log, std::vector<std::string>{"work"});
    stopping->_start();
    tick();
    // The loop can be started again after a stop: one more tick adds one more "work".
    EXPECT_EQ(stopping->log.size(), 2u);
}

}  // namespace
