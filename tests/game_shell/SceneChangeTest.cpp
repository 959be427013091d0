/*
 * Follows a scene change tick by tick, from the request to the start of the new scene. toScene()
 * removes the old scene at once and closes the loading clip; the eighth tick swaps the scenes
 * behind it, and a frame-rate gate then holds the clip until the new scene may start. The tests
 * read the order of lifecycle calls from the shared scene log and the progress from the clip's
 * current frame. A change is under way from the request on, so getStartScene() gives null until
 * the new scene has started.
 */
#include <filesystem>
#include <stdexcept>

#include "ShellTestSupport.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "system/input/MyClickManager.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// The first change, started by the root, has run: the title scene is running.
class SceneChange : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The wait gives -1 when no scene starts, so a positive count is required before the log
        // of the first change is dropped.
        ASSERT_GT(ticksUntilStarted(), 0);
        sceneLog().clear();
    }
    rt::MovieClip& loading() { return *controller().loading(); }
};

TEST_F(SceneChange, AReplaceRemovesAtTheRequestDeletesAtTheSwapAndStartsBehindTheOpenedClip) {
    controller().toScene(gameKind());
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene _remove"}));
    EXPECT_EQ(startedName(), "") << "the scene counts as not started once a change is asked for";
    // The first tick shows frame 3 and the seventh frame 9, so the single tick after the loop is
    // the eighth and reaches the swap.
    for (int frame = 3; frame < SceneController::LOADING_SWAP_FRAME; ++frame) {
        tick();
        EXPECT_EQ(loading().currentFrame(), frame);
    }
    EXPECT_EQ(sceneLog().size(), 1u) << "nothing is swapped before frame 10";
    tick();
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene _remove", "TitleScene _delete", "GameScene constructed"}));
    EXPECT_EQ(loading().currentFrame(), SceneController::LOADING_HOLD_FRAME);
    // The last child is drawn on top, so the clip must still be last after the new scene has been
    // added, or the swap would be visible.
    EXPECT_EQ(root().root()->getChildAt(root().root()->numChildren() - 1).get(), &loading()) << "the clip stays on top";
    EXPECT_FALSE(root().root()->getChildByName("TitleScene"));
    int more = ticksUntilStarted();
    EXPECT_EQ(sceneLog().back(), "GameScene _start");
    EXPECT_EQ(loading().currentFrame(), SceneController::LOADING_OPEN_FRAME);
    tick(6);
    EXPECT_EQ(loading().parent(), nullptr) << "frame 18 takes the clip off the display";
    EXPECT_GT(more, 0);
}

TEST_F(SceneChange, TheClipIsCentredWhileItShowsAndParkedBeforeTheFirstChange) {
    // Without registered scenes the root starts no change, which leaves the clip parked. The title
    // kind can still be requested, because registration is looked up at the swap and this test
    // never ticks that far.
    start("desktop", false);
    EXPECT_EQ(loading().x(), SceneController::LOADING_PARK_X);
    controller().toScene(titleKind());
    EXPECT_TRUE(loading().visible());
    EXPECT_EQ(loading().x(), SceneController::LOADING_CENTRE_X);
    EXPECT_EQ(loading().y(), SceneController::LOADING_CENTRE_Y);
    EXPECT_EQ(loading().parent(), root().root().get());
}

TEST_F(SceneChange, TheSwapRefreshesTheBackupCopy) {
    std::filesystem::path backup = root().so->getbackupDB_PATH();
    // The copy is removed first so that its return can be tied to the swap: it is still absent
    // after the flush and seven ticks, and present after the eighth.
    std::filesystem::remove(backup);
    root().so->data["review"] = 1;
    root().so->flush();
    controller().toScene(gameKind());
    tick(7);
    EXPECT_FALSE(std::filesystem::exists(backup));
    tick();
    EXPECT_TRUE(std::filesystem::exists(backup));
}

TEST_F(SceneChange, TheSwapDropsThePressRegistrationsOfTheSceneLeft) {
    auto title = controller().getStartScene();
    // The cast holds because the registered test scenes derive from LoggingScene.
    auto* inner = static_cast<LoggingScene&>(*title).inner.get();
    root().myClickManager->addEventListener(inner, [](rt::Event&) {});
    ASSERT_TRUE(root().myClickManager->hitCheck(inner));
    controller().toScene(gameKind());
    tick(8);
    EXPECT_FALSE(root().myClickManager->hitCheck(inner));
}

// Frames counted from the request to the start: 20 at the standing gate (80 per cent of 24
// frames within one second), 10 for the first change under its one-time gate.
TEST_F(SceneChange, TheStandingGateNeedsTwentyFramesWithinOneSecond) {
    controller().toScene(gameKind());
    // 80 per cent of 24 is 19.2, so 20 is the first whole number of frames to reach it. The swap
    // takes place at the eighth, which leaves twelve more behind the held clip.
    EXPECT_EQ(ticksUntilStarted(), 20);
}

TEST_F(SceneChange, TheOneTimeGateServesTheNextChangeOnly) {
    controller().onetime_set_fps_ok_per(60);
    controller().onetime_set_fps_ok_sec(0.1);
    controller().toScene(gameKind());
    EXPECT_EQ(ticksUntilStarted(), 10) << "fails once at the swap, passes two frames later";
    // Nothing is set again before this second request, so the standing gate and its 20 frames are
    // back.
    controller().toScene(selectKind());
    EXPECT_EQ(ticksUntilStarted(), 20);
}

TEST_F(SceneChange, TheFirstChangeOfTheAppUsesTheOneTimeGate) {
    // SetUp has already used up the first change, so a fresh root is needed to count its frames.
    start();
    EXPECT_EQ(ticksUntilStarted(), 10);
}

struct SlowCase {
    const char* name;
    int extraMsPerFrame;
    bool starts;
};

class SlowDevice : public SceneChange, public ::testing::WithParamInterface<SlowCase> {};

// Each frame takes 1000/24 ms plus the extra: 5 ms more is still above 20 frames a second,
// 10 ms more is below it for good.
TEST_P(SlowDevice, BelowTwentyFramesASecondTheSceneNeverStarts) {
    controller().toScene(gameKind());
    bool started = false;
    for (int i = 0; i < 240 && !started; ++i) {
        // The extra time is added before the tick, so the frame arrives late by that much.
        device().advance(GetParam().extraMsPerFrame);
        tick();
        started = controller().getStartScene() != nullptr;
    }
    EXPECT_EQ(started, GetParam().starts);
    if (!GetParam().starts) {
        // The swap has been made but the gate has not opened, so the clip stays closed over the
        // waiting scene.
        EXPECT_EQ(loading().currentFrame(), SceneController::LOADING_HOLD_FRAME);
    }
}

// A frame of 41.67 ms becomes 46.67 ms with 5 extra, about 21.4 frames a second, and 51.67 ms with
// 10 extra, about 19.4.
INSTANTIATE_TEST_SUITE_P(Rates, SlowDevice,
                         ::testing::Values(SlowCase{"at24fps", 0, true}, SlowCase{"at21fps", 5, true},
                                           SlowCase{"at19fps", 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game scene gets its _remove and _delete although it never had a _start, so a scene's
// clean-up must not rely on having been started.
TEST_F(SceneChange, ALaterRequestWinsAndTheSceneMadeForTheEarlierOneIsLeft) {
    controller().toScene(gameKind());
    tick(8);  // the game scene exists, not started
    controller().toScene(selectKind());
    EXPECT_EQ(loading().currentFrame(), SceneController::LOADING_CLOSE_FRAME);
    ticksUntilStarted();
    EXPECT_EQ(startedName(), "SelectScene");
    EXPECT_EQ(sceneLog(),
              (SceneLog{"TitleScene _remove", "TitleScene _delete", "GameScene constructed", "GameScene _remove",
                        "GameScene _delete", "SelectScene constructed", "SelectScene _start"}));
}

TEST_F(SceneChange, ARequestBeforeTheSwapStillDeletesTheSceneLeft) {
    controller().toScene(gameKind());
    // After three ticks the title is removed but not yet deleted. The second request must carry
    // that pending deletion over, neither losing it nor doing it twice.
    tick(3);
    controller().toScene(selectKind());
    ticksUntilStarted();
    EXPECT_EQ(startedName(), "SelectScene");
    EXPECT_EQ(root().root()->getChildByName("TitleScene"), nullptr);
    EXPECT_EQ(std::count(sceneLog().begin(), sceneLog().end(), "TitleScene _delete"), 1);
}

TEST_F(SceneChange, AnUnregisteredKindFailsAtTheSwapWithItsText) {
    controller().toScene(SceneKind::named("PuzzleScene"));
    tick(7);
    try {
        // The error comes out of the tick that makes the swap, not out of toScene().
        tick();
        FAIL() << "the swap went on";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "★ERROR:PuzzleSceneはシーンコントローラーに登録されていません！！");
    }
}

// The inner sprite lies two levels below the scene, so the search has to climb through its holder.
// A sprite outside the scene and a null pointer both give null.
TEST_F(SceneChange, GetParentSceneFindsTheNearestSceneOfTheCurrentKind) {
    auto title = controller().getStartScene();
    auto& inner = *static_cast<LoggingScene&>(*title).inner;
    EXPECT_EQ(controller().getParentScene(&inner), title.get());
    EXPECT_EQ(controller().getParentScene(root().dummyBarLeft.get()), nullptr);
    EXPECT_EQ(controller().getParentScene(nullptr), nullptr);
}

TEST_F(SceneChange, GetBeforeClassNamesTheKindLeft) {
    // The running title came from the first change, which left no scene behind, so there is no
    // earlier kind yet.
    EXPECT_TRUE(controller().getBeforeClass().empty());
    controller().toScene(gameKind());
    ticksUntilStarted();
    EXPECT_EQ(controller().getBeforeClass().name(), "TitleScene");
    EXPECT_EQ(controller().getStartClass().name(), "GameScene");
}

}  // namespace
