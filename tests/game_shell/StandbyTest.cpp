/*
 * Tests the controller's stack of standby scenes on top of a running title scene. A push puts the
 * current scene on standby and starts a new one; a return deletes the current scene and resumes a
 * waiting one, one or two levels down. Two standby places exist, a nearer and a farther, and the
 * tests check which scene holds each place as well as the order of lifecycle calls. Each push or
 * return has to be ticked until a scene has started before the next step makes sense.
 */
#include <stdexcept>

#include "ShellTestSupport.h"
#include "system/scene/SceneController.h"

namespace {

// The title scene runs; pushes and returns from there.
class Standby : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_GT(ticksUntilStarted(), 0);
        sceneLog().clear();
    }
    void push(const SceneKind& kind) {
        controller().addScene(kind);
        // A failed ASSERT leaves this helper, not the test that called it, so the test's own
        // expectations still run.
        ASSERT_GT(ticksUntilStarted(), 0);
    }
    bool onDisplay(const char* name) { return root().root()->getChildByName(name) != nullptr; }
};

// The title gets _taiki but neither _remove nor _delete, which is why the same object can come
// back later.
TEST_F(Standby, APushPutsTheSceneOnStandbyWithoutRemovingIt) {
    auto title = controller().getStartScene();
    push(gameKind());
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene _taiki", "GameScene constructed", "GameScene _start"}));
    EXPECT_EQ(controller().getTaikiScene(), title);
    EXPECT_EQ(controller().getTaikiClass().name(), "TitleScene");
    EXPECT_EQ(controller().getBeforeClass().name(), "TitleScene");
    EXPECT_FALSE(onDisplay("TitleScene")) << "a standby scene waits off the display";
}

TEST_F(Standby, AReturnBringsTheStandbySceneBackWithFukki) {
    auto title = controller().getStartScene();
    push(gameKind());
    sceneLog().clear();
    controller().toTaikiFukki();
    ASSERT_GT(ticksUntilStarted(), 0);
    // The very same scene object returns, so the log shows _fukki with no construction and no
    // second _start.
    EXPECT_EQ(controller().getStartScene(), title);
    EXPECT_EQ(sceneLog(), (SceneLog{"GameScene _remove", "GameScene _delete", "TitleScene _fukki"}));
    EXPECT_TRUE(onDisplay("TitleScene"));
    EXPECT_FALSE(onDisplay("GameScene"));
    EXPECT_EQ(controller().getTaikiScene(), nullptr);
}

TEST_F(Standby, AThirdPushFailsWithItsTextAndChangesNothing) {
    push(gameKind());
    push(selectKind());
    // With the title in the farther place and the game in the nearer, both are full. The scene is
    // noted here to show that the refused push is rejected before anything is altered.
    auto current = controller().getStartScene();
    try {
        controller().addScene(endingKind());
        FAIL() << "a third push went through";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "★ERROR:addSceneは二回まで！！！");
    }
    EXPECT_FALSE(controller().changing());
    EXPECT_EQ(controller().getStartScene(), current);
    EXPECT_EQ(controller().getTaikiClass().name(), "GameScene");
    EXPECT_EQ(controller().getTaikiAndTaikiClass().name(), "TitleScene");
}

TEST_F(Standby, AOneLevelReturnKeepsTheFartherSceneAsTheNearerStandby) {
    auto title = controller().getStartScene();
    push(gameKind());
    auto game = controller().getStartScene();
    push(selectKind());
    controller().toTaikiFukki();
    ASSERT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(controller().getStartScene(), game);
    // The title moves up from the farther place to the nearer one, so another one-level return
    // would reach it.
    EXPECT_EQ(controller().getTaikiScene(), title);
    EXPECT_EQ(controller().getTaikiAndTaikiScene(), nullptr);
}

TEST_F(Standby, ATwoLevelReturnDeletesTheNearerStandbySceneAndBringsBackTheFarther) {
    auto title = controller().getStartScene();
    push(gameKind());
    push(selectKind());
    sceneLog().clear();
    controller().toTaikiAndTaikiFukki();
    ASSERT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(controller().getStartScene(), title);
    // Both scenes above the title are removed before either is deleted, from the top down. The
    // game scene is discarded straight from standby, without a _fukki.
    EXPECT_EQ(sceneLog(), (SceneLog{"SelectScene _remove", "GameScene _remove", "SelectScene _delete",
                                    "GameScene _delete", "TitleScene _fukki"}));
    EXPECT_EQ(controller().getTaikiScene(), nullptr);
    EXPECT_EQ(controller().getTaikiAndTaikiScene(), nullptr);
}

TEST_F(Standby, AReplaceDeletesEveryStandbyScene) {
    push(gameKind());
    push(selectKind());
    sceneLog().clear();
    controller().toScene(endingKind());
    // The removals happen at the request, before any tick, in the order current, nearer, farther.
    // The deletions follow in the same order at the swap, ahead of the new scene's construction.
    EXPECT_EQ(sceneLog(), (SceneLog{"SelectScene _remove", "GameScene _remove", "TitleScene _remove"}));
    ASSERT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(sceneLog(),
              (SceneLog{"SelectScene _remove", "GameScene _remove", "TitleScene _remove", "SelectScene _delete",
                        "GameScene _delete", "TitleScene _delete", "EndingScene constructed", "EndingScene _start"}));
    EXPECT_EQ(controller().getTaikiScene(), nullptr);
    EXPECT_EQ(controller().getTaikiAndTaikiScene(), nullptr);
}

TEST_F(Standby, AReturnWithNothingOnStandbyStartsNoChange) {
    controller().toTaikiFukki();
    controller().toTaikiAndTaikiFukki();
    EXPECT_FALSE(controller().changing());
    // A change under way would make this name empty, so the title's name shows that neither call
    // disturbed it.
    EXPECT_EQ(startedName(), "TitleScene");
}

}  // namespace
