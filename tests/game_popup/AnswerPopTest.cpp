/*
 * Opens the answer popup in a host scene and follows it from the verdict to the press that closes
 * it. The tests step the result animation to its labels, since the buttons, the keyword plates and
 * the banner each come alive at a certain point of it. They then press parts with simulated taps
 * and read the outcome from the popup's state flags, the host's count of closes and the sounds
 * playing. Later tests cover the share and LINE popups stacked above the buttons, and the
 * scrolling text with its marker and mask.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "Popup/AnswerPop.h"
#include "Popup/LineAtPop.h"
#include "Popup/PopupParts.h"
#include "Popup/PopupText.h"
#include "Popup/SharePop.h"
#include "lib/Pro.h"
#include "platform/web/WebView.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/TextField.h"
#include "runtime/text/Utf8.h"
#include "system/input/MyClickManager.h"

namespace {

// Holds the popup, its host and the answer picture for the tests below. The helpers look parts up
// again on each call, so they keep working after a test opens a second popup.
class AnswerPopTest : public PopupTest {
protected:
    explicit AnswerPopTest(Server server = Server::None) : PopupTest(server) {}

    // Makes a new popup and host, then lets one tick carry out the reserved opening, so that a
    // test can read the parts as soon as this returns. Within the opening, _set() comes first
    // because it lays the popup out from scratch, and the settings for a missing next question and
    // for keywords would be lost if made before it.
    void open(bool correct, std::vector<int> keywords = {}, bool newWord = true, bool notNext = false) {
        popup = std::make_shared<AnswerPop>();
        scene = host(popup);
        // The lambda captures this and not the popup, so it acts on whatever popup the fixture
        // holds when it runs. The keywords and flags are copied, as open() has returned before any
        // later call.
        scene->open = [this, correct, keywords, newWord, notNext](BasePopup::CloseFunc f) {
            popup->_set(std::move(f), correct, picture);
            if (notNext) popup->notNextSet();
            if (!keywords.empty()) popup->wordGet(newWord, keywords);
        };
        scene->step = [this] { return popup->play_loop_flg(); };
        scene->reserve();
        tick();
    }
    // A correct answer and a miss have separate clips with parts of the same names. Choosing by
    // collectFlg lets the same helpers serve both, but only once _set() has stored the verdict.
    std::shared_ptr<rt::MovieClip> anim() const {
        return popupPart(popup.get(), popup->collectFlg ? "clearMC/anim" : "missMC/anim");
    }
    std::shared_ptr<rt::MovieClip> part(const char* name) const { return popupPart(anim().get(), name); }
    // Ticks until the result animation stands on its label; false if it never does.
    bool tickToLabel(const std::string& label) {
        // The label is compared before each tick, so a label that is already reached costs no
        // tick. The limit of 100 turns a missing label into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 100; ++i) {
            if (anim()->currentFrameLabel() == label) return true;
            tick();
        }
        return false;
    }
    // There is no limit here: the loop ends only because the host's step drives the animation to
    // its last frame.
    void tickToEnd() {
        while (anim()->currentFrame() < anim()->totalFrames()) tick();
    }
    // Asks the click manager whether the part is registered for presses. This is separate from
    // being visible: a button can be on screen and still not be wired.
    bool wired(const char* name) { return root().myClickManager->hitCheck(part(name).get()); }

    // Kept as a shared pointer so that a test can check that the popup shows this very bitmap and
    // not a copy.
    std::shared_ptr<rt::BitmapData> picture = std::make_shared<rt::BitmapData>(64, 36, false, 0xFF336699);
    std::shared_ptr<AnswerPop> popup;
    std::shared_ptr<PopupHost> scene;
};

TEST_F(AnswerPopTest, ACorrectAnswerWithoutKeywordsIsPressableFromCheckFrame) {
    open(true);
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    EXPECT_LT(anim()->currentFrame(), anim()->totalFrames()) << "before the animation ends";
    EXPECT_TRUE(wired("toSelect") && wired("toNext") && wired("toShare"));
    EXPECT_FALSE(part("wordGet")->visible());
    EXPECT_FALSE(part("wordGetSub")->visible());
}

// keywords[0] belongs to the main plate. keywords[1] is read only when subShown is true, so such a
// row needs two keywords.
struct KeywordCase {
    const char* name;
    std::vector<int> keywords;
    bool newWord;
    bool subShown;
    int plateFrame;
};

// GoogleTest calls this to print the parameter in its messages, which would otherwise show the raw
// bytes of the struct.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.name; }

class KeywordTest : public AnswerPopTest, public ::testing::WithParamInterface<KeywordCase> {};

// Follows the keyword plates from the opening to the wired buttons. The popup's wordGetAnimeFlg
// reads 2 at the check frame and 4 at the end, when the buttons have faded in.
TEST_P(KeywordTest, ButtonsAppearOneSecondAfterTheEndAndAreWiredWhenOpaque) {
    const KeywordCase& c = GetParam();
    open(true, c.keywords, c.newWord);
    auto plate = popupPart(anim().get(), "wordGet");
    auto sub = popupPart(anim().get(), "wordGetSub");
    EXPECT_TRUE(plate->visible());
    EXPECT_EQ(sub->visible(), c.subShown);
    EXPECT_EQ(plate->currentFrame(), c.plateFrame);
    // The number of a keyword is also the frame of the word clip: keyword 3 shows frame 3.
    EXPECT_EQ(popupPart(plate.get(), "word")->currentFrame(), c.keywords[0]);
    if (c.subShown) {
        EXPECT_EQ(popupPart(sub.get(), "word")->currentFrame(), c.keywords[1]);
    }
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    EXPECT_EQ(popup->wordGetAnimeFlg, 2);
    tickToEnd();
    auto badge = popupPart(plate.get(), "newMark");
    EXPECT_EQ(badge->visible(), c.newWord);
    EXPECT_EQ(badge->isPlaying(), c.newWord);
    if (c.subShown) {
        EXPECT_EQ(popupPart(sub.get(), "newMark")->visible(), c.newWord) << "both badges start";
    }
    auto word = popupPart(plate.get(), "word");
    auto key = popupPart(plate.get(), "markKey");
    // The parts are lined up from right to left using their widths. With a word at x 200 and 80
    // wide, the key goes to 120; with a key 30 wide and a badge 20 wide, the badge goes to 120 -
    // 30 - 10 = 80.
    EXPECT_DOUBLE_EQ(key->x(), word->x() - word->width());
    EXPECT_DOUBLE_EQ(badge->x(), key->x() - key->width() - badge->width() / 2);
    // The pass that reached the last frame counted the first of the 24 frames.
    for (int frame = 0; frame < AnswerPop::WORD_DISP_FRAMES - 2; ++frame) {
        EXPECT_FALSE(part("toNext")->visible());
        tick();
    }
    tick();
    EXPECT_TRUE(part("toNext")->visible());
    // The buttons become visible while still fully transparent, and must not take presses until
    // the fade has finished.
    EXPECT_DOUBLE_EQ(part("toNext")->alpha(), 0);
    EXPECT_FALSE(wired("toNext"));
    int fading = 0;
    // Counts the ticks of the fade, about ten. The range of 9 to 11 allows for rounding in the
    // alpha steps, and the limit of 20 stops the loop if the button is never wired.
    while (!wired("toNext") && fading < 20) {
        EXPECT_LT(part("toNext")->alpha(), 1.0 + 1e-9);
        tick();
        ++fading;
    }
    EXPECT_GE(fading, 9);
    EXPECT_LE(fading, 11);
    EXPECT_DOUBLE_EQ(part("toSelect")->alpha(), 1);
    EXPECT_EQ(popup->wordGetAnimeFlg, 4);
}

INSTANTIATE_TEST_SUITE_P(Keywords, KeywordTest,
                         ::testing::Values(KeywordCase{"one_new", {3}, true, false, 1},
                                           KeywordCase{"one_held", {3}, false, false, 1},
                                           KeywordCase{"two", {2, 3}, true, true, 2}),
                         [](const ::testing::TestParamInfo<KeywordCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// One button of one kind of result. A closeFlg of 0 is this table's own mark for a button that
// opens the share popup and so leaves the host unclosed.
struct ButtonCase {
    const char* name;
    bool correct;
    bool notNext;
    const char* button;
    int closeFlg;  // 0: opens the share popup
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonTest : public AnswerPopTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, EachButtonTellsTheOwnerWhichItWas) {
    const ButtonCase& c = GetParam();
    open(c.correct, {}, true, c.notNext);
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    // Silences the verdict's sound, so that the lists compared below hold only the sound of the
    // press.
    quiet();
    tapOn(*part(c.button));
    if (c.closeFlg == 0) {
        EXPECT_EQ(effectsSounding(), std::vector<std::string>{"enter_se"}) << "the share popup opens";
        EXPECT_EQ(scene->closes, 0);
        EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_SHARE);
        EXPECT_TRUE(popup->sharePop->visible());
        return;
    }
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(effectsSounding(), std::vector<std::string>{"pi_se"});
    EXPECT_EQ(popup->closeFlg, c.closeFlg);
    EXPECT_EQ(popup->popStat, BasePopup::STAT_CLOSING);
    EXPECT_TRUE(popup->visible()) << "the game screen changes scene; the popup is not hidden";
    // The popup stays visible after the notice, so the button can be pressed again; the closing
    // state must swallow that press.
    tapOn(*part(c.button));
    EXPECT_EQ(scene->closes, 1) << "one notice only";
}

// With no next question the buttons change roles: toNext goes back to the selection and toSelect
// opens the share popup. After a miss, toNext means a retry.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTest,
    ::testing::Values(ButtonCase{"correct_next", true, false, "toNext", AnswerPop::CLOSE_FLG_NEXT},
                      ButtonCase{"correct_select", true, false, "toSelect", AnswerPop::CLOSE_FLG_SELECT},
                      ButtonCase{"correct_share", true, false, "toShare", 0},
                      ButtonCase{"no_next_next", true, true, "toNext", AnswerPop::CLOSE_FLG_SELECT},
                      ButtonCase{"no_next_select", true, true, "toSelect", 0},
                      ButtonCase{"miss_retry", false, false, "toNext", AnswerPop::CLOSE_FLG_RETRY},
                      ButtonCase{"miss_select", false, false, "toSelect", AnswerPop::CLOSE_FLG_SELECT},
                      ButtonCase{"miss_share", false, false, "toShare", 0}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(AnswerPopTest, APressOnTheDimmerNeverReachesTheSceneBeneath) {
    open(true);
    auto beneath = std::make_shared<rt::Sprite>();
    beneath->graphics().beginFill(0x808080);
    // A strip 30 wide over the whole height, placed at index 0 and so beneath the popup. The taps
    // at x 15 would hit it near its top and its bottom if the dimmer let them through.
    beneath->graphics().drawRect(0, 0, 30, 1120);
    beneath->graphics().endFill();
    scene->addChildAt(beneath, 0);
    int clicks = 0;
    root().myClickManager->addEventListener(beneath.get(), [&](rt::Event&) { ++clicks; });
    tickToEnd();
    tap(15, 15);
    tap(15, 1100);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scene->closes, 0);
}

TEST_F(AnswerPopTest, TheVerdictHasItsSound) {
    open(true);
    EXPECT_EQ(effectsSounding(), std::vector<std::string>{"clear_se"});
    // Without this the sound of the first verdict could still be in the second list.
    quiet();
    open(false);
    EXPECT_EQ(effectsSounding(), std::vector<std::string>{"wrong_se"});
}

TEST_F(AnswerPopTest, TheResultPanelIsInvisibleUntilSteppedPastItsFirstFrame) {
    auto alone = std::make_shared<AnswerPop>();
    // The popup is added straight to the root, without a host, so nothing calls its play loop.
    // That separates the passing of ticks, which must leave the panel on frame 1, from the
    // explicit step that moves it to frame 2 and shows it.
    root().root()->addChild(alone);
    alone->_set([] {}, true, picture);
    auto panel = popupPart(alone.get(), "clearMC/anim");
    auto mark = popupPart(alone.get(), "clearMC/maru");
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(mark->visible());
    tick(3);
    EXPECT_EQ(panel->currentFrame(), 1) << "it never plays by itself";
    alone->play_loop_flg();
    EXPECT_EQ(panel->currentFrame(), 2);
    EXPECT_TRUE(panel->visible());
    EXPECT_TRUE(mark->visible());
}

TEST_F(AnswerPopTest, NoNextQuestionChangesTheButtonsLookAndParksShare) {
    open(true, {}, true, true);
    EXPECT_EQ(part("toSelect")->currentFrame(), 2);
    EXPECT_EQ(part("toNext")->currentFrame(), 2);
    EXPECT_EQ(part("toShare")->x(), BasePopup::PARK_X);
}

TEST_F(AnswerPopTest, ASecondOpeningStartsFromTheLayoutAsDrawn) {
    // Leaves the popup as changed as possible: a keyword plate, no next question, and, after 40
    // ticks, the wait of 24 frames and the fade of about ten both done, so the buttons are wired.
    open(true, {4}, true, true);
    tickToEnd();
    tick(40);
    // Calls _set() on the same object, without the settings for keywords or a missing next
    // question. Flags, frames, positions and button registrations must all go back to their
    // starting values.
    popup->_set(scene->closeFunc(), true, picture);
    EXPECT_EQ(anim()->currentFrame(), 1);
    EXPECT_FALSE(popup->notNextFlg);
    EXPECT_EQ(popup->wordGetAnimeFlg, 0);
    EXPECT_NE(part("toShare")->x(), BasePopup::PARK_X);
    EXPECT_EQ(part("toNext")->currentFrame(), 1);
    EXPECT_FALSE(wired("toNext")) << "wired again only at checkFrame";
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    tapOn(*part("toNext"));
    EXPECT_EQ(popup->closeFlg, AnswerPop::CLOSE_FLG_NEXT);
}

TEST_F(AnswerPopTest, AMissShowsItsTextAndCrossAndTakesNoPressesBeforeCheckFrame) {
    open(false);
    EXPECT_TRUE(popupPart(popup.get(), "missMC/batsu"));
    // Only the clip of the verdict in use can be found; the one for a correct answer is absent
    // after a miss.
    EXPECT_FALSE(popupPart(popup.get(), "clearMC"));
    auto text = popupPart<rt::TextField>(popup->inText.get(), "boyaki");
    EXPECT_EQ(text->text(), PopupText::withoutColour(root().pro->currentStageMissMessage()));
    // Three ticks are still before the check frame, so the press must have no effect.
    tick(3);
    tapOn(*part("toNext"));
    EXPECT_EQ(scene->closes, 0);
    EXPECT_FALSE(part("toNext")->mouseEnabled());
}

TEST_F(AnswerPopTest, TheAnswerTextShowsItsColourWithoutMarkup) {
    Pro::currentStageNo = 1;  // its answer has a coloured passage
    open(true);
    auto text = popupPart<rt::TextField>(popup->inText.get(), "boyaki");
    std::string shown = text->text();
    EXPECT_EQ(shown.find('<'), std::string::npos);
    EXPECT_EQ(shown.find("return"), std::string::npos);
    // The popup keeps the comment with its markup in answerComment, while the field receives the
    // stripped text and a format for the coloured passage.
    EXPECT_NE(popup->answerComment.find(Pro::colorCodeBack()), std::string::npos);
    size_t at = shown.find("冷蔵庫の中");
    ASSERT_NE(at, std::string::npos);
    // find() gives a byte offset, but text formats are addressed by character. Each of these
    // Japanese characters takes three bytes in UTF-8, so a passage after ten of them starts at
    // byte 30 and at index 10.
    int index = static_cast<int>(rt::text::utf8ToU32(shown.substr(0, at)).size());
    EXPECT_EQ(text->getTextFormat(index, index + 1).color, std::optional<uint32_t>(0xE0487A));
}

TEST_F(AnswerPopTest, TheAnswerPictureFillsItsHolder) {
    open(true);
    auto holder = popupPart<rt::Sprite>(anim().get(), "ansMC/collecScSho");
    ASSERT_EQ(holder->numChildren(), 1);
    auto bitmap = rt::as<rt::Bitmap>(holder->getChildAt(0));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bitmapData(), picture);
    EXPECT_TRUE(bitmap->smoothing());
    // The bounds are measured in the holder's own coordinates, where the picture must fill 100 by
    // 100. The 64 by 36 bitmap is therefore stretched by a different factor in each direction.
    EXPECT_NEAR(bitmap->getBounds(holder.get()).width, 100, 0.01);
    EXPECT_NEAR(bitmap->getBounds(holder.get()).height, 100, 0.01);
}

// Covers both states of the gate. While it is closed the popup uses the layout without a slot and
// requests nothing. Once open, the page is requested when the popup opens, but the banner starts
// only at the second check label, which comes before the label that frees the buttons.
TEST_F(AnswerPopTest, TheBannerShowsOnlyBehindAnOpenGate) {
    open(true);
    tickToEnd();
    EXPECT_EQ(popupPart(popup.get(), "clearMC")->currentFrame(), 2) << "the layout without slot";
    ASSERT_NE(rectangle().view(), nullptr);
    EXPECT_EQ(rectangle().view()->location(), "") << "no page requested";
    EXPECT_EQ(rectangle().StartFlg, 0);

    openGate();
    open(true);
    EXPECT_EQ(popupPart(popup.get(), "clearMC")->currentFrame(), 1);
    EXPECT_NE(rectangle().view()->location(), "") << "the page is requested at the opening";
    EXPECT_EQ(rectangle().StartFlg, 0);
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME2));
    EXPECT_EQ(rectangle().StartFlg, 1);
    auto awase = popupPart<rt::DisplayObject>(anim().get(), "ad_rectan/awase");
    // The slot lies inside nested clips, so its origin is converted to global coordinates before
    // it is compared. The banner keeps whole pixels, hence the casts.
    const rt::Point slot = awase->localToGlobal({0, 0});
    EXPECT_EQ(rectangle().adX, static_cast<int>(slot.x)) << "placed on the popup's slot";
    EXPECT_EQ(rectangle().adY, static_cast<int>(slot.y));
    EXPECT_FALSE(awase->visible());
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    tapOn(*part("toShare"));
    EXPECT_EQ(rectangle().StartFlg, 0) << "the web view would show above the share popup";
    // Gives the share popup time to finish opening before its close button is pressed. Closing it
    // must start the banner again.
    tick(8);
    tapOn(*popupPart<rt::DisplayObject>(popup->sharePop.get(), "animIn/toClose"));
    EXPECT_EQ(rectangle().StartFlg, 1);
}

// With the application server running, the gate opens by itself once the interstitial's page has
// loaded, and the banner shows its page over the popup's slot.
class AnswerPopBannerTest : public AnswerPopTest {
protected:
    AnswerPopBannerTest() : AnswerPopTest(Server::Running) {}
};

TEST_F(AnswerPopBannerTest, TheRootsRectangleShowsItsPageOverTheSlot) {
    // openGate() is not called here: the wait ends only when the loaded page has opened the gate.
    // The popup must be opened after that, since the layout with the slot is chosen at its
    // opening.
    ASSERT_TRUE(runUntil([&] { return root().sinsaCheck(); })) << "the interstitial's page opens the gate";
    open(true);
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME2));
    ASSERT_TRUE(runUntil([&] { return rectangle().is_start(); }));
    auto awase = popupPart<rt::DisplayObject>(anim().get(), "ad_rectan/awase");
    const rt::Point slot = awase->localToGlobal({0, 0});
    const rt::Rectangle shown = rectangle().view()->viewPort();
    EXPECT_EQ(shown.x, static_cast<int>(slot.x));
    EXPECT_EQ(shown.y, static_cast<int>(slot.y));
    EXPECT_EQ(shown.width, 540);
    EXPECT_EQ(shown.height, 450);
    EXPECT_NE(rectangle().view()->location().find("/ad/kabemi/kabemi_600_500.php?app_id=142"), std::string::npos);
    EXPECT_NE(rectangle().view()->location().find("&width=540"), std::string::npos);
}

// The share popup normally covers the buttons. With its own presses switched off the taps do reach
// them, so it is onPopStat that has to hold them back.
TEST_F(AnswerPopTest, WhileSharingTheResultButtonsDoNothing) {
    open(true);
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    tapOn(*part("toShare"));
    tick(8);
    popup->sharePop->setTakesPresses(false);  // let the presses through to the buttons beneath
    tapOn(*part("toNext"));
    tapOn(*part("toShare"));
    EXPECT_EQ(scene->closes, 0);
    EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_SHARE);
}

// Opens the LINE popup from within the share popup and closes both again. onPopStat names the
// topmost popup, so it steps back to the share popup first and to none after that.
TEST_F(AnswerPopTest, TheLinePopupOpensOnceAndClosingBothFreesTheButtons) {
    open(true);
    ASSERT_TRUE(tickToLabel(AnswerPop::LABEL_CHECK_FRAME));
    tapOn(*part("toShare"));
    tick(8);
    auto lineat = popupPart<rt::DisplayObject>(popup->sharePop.get(), "animIn/toLineat");
    tapOn(*lineat);
    EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_LINE_FRIENDS);
    tick(8);
    popup->lineAtPop->setTakesPresses(false);
    tapOn(*lineat);
    EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_LINE_FRIENDS) << "already open";
    // Presses must be taken again, or the close button of the LINE popup could not be tapped.
    popup->lineAtPop->setTakesPresses(true);
    tapOn(*popupPart<rt::DisplayObject>(popup->lineAtPop.get(), "animIn/toClose"));
    EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_SHARE);
    // The share popup is closed while the LINE popup still plays its closing segment.
    tapOn(*popupPart<rt::DisplayObject>(popup->sharePop.get(), "animIn/toClose"));
    EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_NONE);
    // Lets the closing segment of the LINE popup run out. Its final notice arrives when the share
    // popup is already closed, and must not set the state back to sharing.
    tick(8);
    EXPECT_EQ(popup->onPopStat, AnswerPop::ON_POP_TO_NONE) << "the LINE popup's last notice must not block the buttons";
    EXPECT_FALSE(popup->lineAtPop->visible());
    EXPECT_FALSE(popup->sharePop->visible());
    tapOn(*part("toNext"));
    EXPECT_EQ(scene->closes, 1);
}

// The marker travels between startPosY and the point where its lower edge meets that of the track.
// The mask is present while later lines remain, is removed at the last scroll position and comes
// back on scrolling up.
TEST_F(AnswerPopTest, ALongTextShowsItsMarkerThatReachesTheTrackEndWithTheText) {
    openGate();  // the small box beside the picture
    Pro::currentStageNo = 1;
    open(true);
    tickToEnd();
    auto text = popupPart<rt::TextField>(popup->inText.get(), "boyaki");
    auto marker = popupPart<rt::DisplayObject>(popup->inText.get(), "_marker");
    auto track = popupPart<rt::DisplayObject>(popup->inText.get(), "depthBase");
    auto mask = popupPart<rt::DisplayObject>(popup->inText.get(), "myMask");
    ASSERT_GT(text->maxScrollV(), 1) << "the story is longer than its box";
    EXPECT_TRUE(marker->visible());
    EXPECT_DOUBLE_EQ(marker->y(), popup->scroll.startPosY);
    EXPECT_EQ(text->mask(), mask);
    text->setScrollV(text->maxScrollV());
    EXPECT_NEAR(marker->y() + marker->height(), track->y() + track->height(), 0.01);
    EXPECT_EQ(text->mask(), nullptr) << "the last lines show unfaded";
    text->setScrollV(1);
    EXPECT_DOUBLE_EQ(marker->y(), popup->scroll.startPosY);
    EXPECT_EQ(text->mask(), mask);
}

TEST_F(AnswerPopTest, TheStoryScrollsUnderTheFinger) {
    openGate();
    Pro::currentStageNo = 1;
    open(true);
    tickToEnd();
    auto text = popupPart<rt::TextField>(popup->inText.get(), "boyaki");
    auto marker = popupPart<rt::DisplayObject>(popup->inText.get(), "_marker");
    // Taken in the root's coordinates, because the simulated finger is placed on the screen and
    // not inside the text field.
    rt::Rectangle box = text->getBounds(text->root());
    double x = box.x + box.width / 2;
    press(x, box.y + box.height - 10);
    // Ten moves of 12 pixels bring the finger 120 pixels up, in small steps as a real drag would.
    for (int step = 1; step <= 10; ++step) device().move(x, box.y + box.height - 10 - step * 12);
    release(x, box.y + 10);
    EXPECT_GT(text->scrollV(), 1) << "dragging up shows later lines";
    EXPECT_GT(marker->y(), popup->scroll.startPosY);
    EXPECT_EQ(scene->closes, 0);
}

// The counterpart of the long text: when everything fits, maxScrollV is 1 and the marker, track
// and mask all stay away.
TEST_F(AnswerPopTest, AShortTextShowsNoMarkerAndNoMask) {
    open(false);  // the tall miss box holds the short miss text
    tickToEnd();
    auto text = popupPart<rt::TextField>(popup->inText.get(), "boyaki");
    EXPECT_EQ(text->maxScrollV(), 1);
    EXPECT_FALSE(popupPart<rt::DisplayObject>(popup->inText.get(), "_marker")->visible());
    EXPECT_FALSE(popupPart<rt::DisplayObject>(popup->inText.get(), "depthBase")->visible());
    EXPECT_EQ(text->mask(), nullptr);
}

}  // namespace
