/*
 * Builds the game's root object on the test device and checks that its press manager serves both a
 * plain button and a scroller created without a manager of its own. Input goes in through the
 * fixture and shows up as handler calls, tint or scroller state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Main.h"
#include "ToolkitFixture.h"
#include "system/input/MyClickManager.h"
#include "system/input/MyScroll.h"

namespace {

// The toolkit as the game wires it: the root's own press manager and window.
class GameRootTest : public ToolkitTest {
protected:
    Main root{device().services()};
};

TEST_F(GameRootTest, TheRootsPressManagerDarkensToMinusPointThreeButNeverTheRoot) {
    ASSERT_TRUE(root.myClickManager);
    MyClickManager& mgr = *root.myClickManager;
    EXPECT_DOUBLE_EQ(mgr.commonDownMeido, -0.3);
    auto button = addBox(*root.root(), 100, 100, 100, 100);
    int presses = 0;
    mgr.addEventListenerDown(root.root().get(), [&](rt::Event&) { ++presses; });
    mgr.addEventListener(button.get(), [](rt::Event&) {});
    // The press lands on the button and also reaches the root's handler, but only the button
    // darkens, to 1 - 0.3 = 0.7.
    press(150, 150);
    EXPECT_EQ(presses, 1);
    EXPECT_DOUBLE_EQ(redOf(*button), 0.7);
    EXPECT_DOUBLE_EQ(redOf(*root.root()), 1);
    release(150, 150);
    // The root's handler refers to the local `presses`, so it is taken off before that variable
    // goes.
    mgr.removeEventListenerAll(root.root().get());
}

TEST_F(GameRootTest, AScrollerUsesTheRootsManagerAndWindow) {
    auto list = std::make_shared<rt::Sprite>();
    for (int i = 0; i < 10; ++i) addBox(*list, 0, i * 100, 400, 100);
    {
        MyScroll scroll(list, false);  // built before the list is on any display
        EXPECT_TRUE(root.myClickManager->hitCheck(list.get()));
        root.root()->addChild(list);
        scroll._start();
        press(200, 300);
        move(200, 250);
        ASSERT_EQ(scroll.mouseDownFlg, MyScroll::MOUSE_DRAG);
        // Dispatched straight at the stage, so the drag has to end without any release.
        rt::Event leave(rt::EventType::PointerLeave);
        stage().dispatchEvent(leave);
        EXPECT_EQ(scroll.mouseDownFlg, MyScroll::MOUSE_UP) << "the pointer left the window";
    }
    EXPECT_FALSE(root.myClickManager->hitCheck(list.get())) << "a scroller unregisters as it goes";
}

}  // namespace
