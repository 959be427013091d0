/*
 * Checks the share popup and the LINE@ popup through a PopupHost: the text shown and copied, the
 * scroll marker, the buttons that leave for other apps, and the notices sent on closing.
 * SharePopTest::open hosts the popup, reserves it and ticks until it rests, so most tests begin
 * with an idle popup. The two popups differ on closing: the share popup notifies at once but hides
 * later, the other does both with the press.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "Popup/LineAtPop.h"
#include "Popup/PopupParts.h"
#include "Popup/SharePop.h"
#include "lib/Pro.h"
#include "runtime/TextField.h"

namespace {

class SharePopTest : public PopupTest {
protected:
    void open(const std::string& text) {
        scene = host(popup);
        // The text is captured by value because the function runs on a later tick, and again when
        // a test reserves the popup a second time.
        scene->open = [this, text](BasePopup::CloseFunc f) {
            popup->_set(
                std::move(f), [this] { ++lineOpens; }, text);
        };
        scene->step = [this] { return popup->play_loop_flg(); };
        scene->reserve();
        tick(8);
    }
    void tapButton(const char* name) {
        tapOn(*popupPart<rt::DisplayObject>(popup.get(), std::string("animIn/") + name));
    }

    std::shared_ptr<SharePop> popup = std::make_shared<SharePop>();
    std::shared_ptr<PopupHost> scene;
    int lineOpens = 0;
};

TEST_F(SharePopTest, AColouredResultIsSharedWithoutAnyMarkup) {
    open("「" + Pro::colorCodeBack() + "冷蔵庫の中" + Pro::colorCodeFront() + "かよ」\r" + Pro::colorCodeBack() + "鍵" +
         Pro::colorCodeFront());
    auto box = popupPart<rt::TextField>(popup.get(), "animIn/shareText/boyaki");
    // The box puts a heading before the result, so the text is searched for rather than compared
    // whole. The colour codes must vanish while the line break between the two parts stays.
    EXPECT_NE(box->text().find("「冷蔵庫の中かよ」\r鍵"), std::string::npos) << box->text();
    EXPECT_EQ(box->text().find('<'), std::string::npos);
}

TEST_F(SharePopTest, EveryOpeningPutsTheMarkerBackAtTheTop) {
    std::string longText;
    // Twenty lines are enough to overflow the box; the assertion on maxScrollV below stops the
    // test if they ever fit, since the marker would then have nowhere to go.
    for (int line = 0; line < 20; ++line) longText += "壁の向こうで、誰かが小さく笑った。\r";
    open(longText);
    auto text = popupPart<rt::TextField>(popup.get(), "animIn/shareText/boyaki");
    auto marker = popupPart<rt::DisplayObject>(popup.get(), "animIn/shareText/_marker");
    ASSERT_GT(text->maxScrollV(), 1);
    EXPECT_TRUE(marker->visible());
    text->setScrollV(text->maxScrollV());
    EXPECT_GT(marker->y(), popup->scroll.startPosY);
    tapButton("toClose");
    // Runs the closing to its end before the popup is reserved again.
    for (int frame = 0; frame < 5; ++frame) {
        tick();
        popup->play_loop_flg();
    }
    scene->reserve();
    tick();
    EXPECT_EQ(text->scrollV(), 1);
    EXPECT_DOUBLE_EQ(marker->y(), popup->scroll.startPosY);
    text->setScrollV(3);
    tick(8);
    EXPECT_EQ(text->scrollV(), 1) << "initialised again at the rest frame";
    EXPECT_DOUBLE_EQ(marker->y(), popup->scroll.startPosY);
}

TEST_F(SharePopTest, CopyingTwiceRestartsTheNoticeAndCopiesTheBox) {
    open("text");
    auto notice = popupPart(popup.get(), "animIn/copy_anim");
    EXPECT_FALSE(notice->visible());
    tapButton("toCopy");
    EXPECT_TRUE(notice->visible());
    tick(5);
    // A press puts the notice on frame 2, so five ticks later it stands on 7. The second press
    // sends it back to 2, and of the 40 ticks that follow only 30 move it, as it stops on 32.
    EXPECT_EQ(notice->currentFrame(), 7);
    tapButton("toCopy");
    EXPECT_EQ(notice->currentFrame(), 2);
    std::string copied = popupPart<rt::TextField>(popup.get(), "animIn/shareText/boyaki")->text();
    // The clipboard takes the line break after the heading as the system's own.
    copied[copied.find('\r')] = '\n';
    EXPECT_EQ(device().clipboard().text(), copied);
    tick(40);
    EXPECT_EQ(notice->currentFrame(), 32);
}

TEST_F(SharePopTest, AppButtonsOpenTheirAppsAndThePopupStays) {
    open("text");
    for (const char* name : {"toFacebook", "toTwitter", "toLine"}) tapButton(name);
    // This button calls the function given to _set instead of the browser, so the list of opened
    // addresses stays at three.
    tapButton("toLineat");
    EXPECT_EQ(opened(), (std::vector<std::string>{"fb://messaging", "twitter://post?message=", "line://nv/chat"}));
    EXPECT_EQ(lineOpens, 1);
    EXPECT_EQ(popup->popStat, BasePopup::STAT_IDLE);
}

TEST_F(SharePopTest, CloseNotifiesAtOnceAndAgainAtTheEnd) {
    open("text");
    tapButton("toClose");
    EXPECT_EQ(scene->closes, 1);
    EXPECT_TRUE(popup->visible());
    // Its owner, the answer popup, goes on driving it after the first notice.
    for (int frame = 0; frame < 5; ++frame) {
        tick();
        popup->play_loop_flg();
    }
    EXPECT_EQ(scene->closes, 2);
    EXPECT_FALSE(popup->visible());
}

class LineAtPopTest : public PopupTest {};

TEST_F(LineAtPopTest, OpensTheFriendPageAndHidesAtOnceForTheSelectScreen) {
    auto line = std::make_shared<LineAtPop>();
    auto owner = host(line);
    owner->open = [&](BasePopup::CloseFunc f) { line->_set(std::move(f), true); };
    owner->step = [&] { return line->play_loop_flg(); };
    owner->reserve();
    tick(8);
    tapOn(*popupPart<rt::DisplayObject>(line.get(), "animIn/toFriends"));
    EXPECT_EQ(opened(), std::vector<std::string>{"http://127.0.0.1/vx-friend?142-banner"});
    // One press both notifies and hides, with no tick in between.
    tapOn(*popupPart<rt::DisplayObject>(line.get(), "animIn/toClose"));
    EXPECT_EQ(owner->closes, 1);
    EXPECT_FALSE(line->visible());
}

}  // namespace
