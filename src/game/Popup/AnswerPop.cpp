/*
 * Runs the result popup of a question, from its opening to the button that ends it. _set rebuilds
 * the layout for a correct answer or a miss and fills it; notNextSet, maxStageSet and wordGet then
 * adjust that opening, so they must follow _set, which resets their flags. After that the owner
 * calls play_loop_flg repeatedly: each call moves the animation one frame, and frame labels start
 * the banner, the keyword phases and the buttons. wordGetAnimeFlg holds the keyword phase, and
 * onPopStat tells whether the share or LINE popup is open on top, which blocks closing.
 */
#include "Popup/AnswerPop.h"

#include <algorithm>

#include "Main.h"
#include "Popup/LineAtPop.h"
#include "Popup/PopupParts.h"
#include "Popup/PopupText.h"
#include "Popup/SharePop.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "runtime/Bitmap.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "system/ads/Ad.h"
#include "system/input/DummySprite.h"
#include "system/input/MyClickManager.h"

namespace {

// Frames of the popup's own timeline, one for each result.
constexpr int FRAME_CLEAR = 1;
constexpr int FRAME_MISS = 2;
// Frames of the chosen layout, picked by whether the store-review gate is open.
constexpr int LAYOUT_WITH_AD = 1;
constexpr int LAYOUT_WITHOUT_AD = 2;
constexpr int PLATE_ONE_WORD = 1;
constexpr int PLATE_TWO_WORDS = 2;
constexpr int BUTTON_NEXT_FOLLOWS = 1;
constexpr int BUTTON_NO_NEXT = 2;

// The root's 540-wide rectangle banner.
Ad* rectangleAd() { return Main::getInstance()->ad_rectan_540; }

}  // namespace

AnswerPop::AnswerPop() : BasePopup(rt::Library::shared().timeline("AnswerPop")) {
    dummySpriteOn(DUMMY_FLG_NORMAL);
    sharePop = addChild(std::make_shared<SharePop>());
    lineAtPop = addChild(std::make_shared<LineAtPop>());
}

AnswerPop::~AnswerPop() = default;

// Scrolling stops and the two inner popups go first, while this popup's parts are still in place.
void AnswerPop::_remove() {
    scroll.unfollow();
    sharePop->_remove();
    lineAtPop->_remove();
    BasePopup::_remove();
}

std::shared_ptr<rt::MovieClip> AnswerPop::button(const char* name) const { return popupPart(anim_.get(), name); }

void AnswerPop::_set(CloseFunc getCloseFunc, bool _collectFlg, std::shared_ptr<rt::BitmapData> answerBitmapD) {
    initialize(std::move(getCloseFunc));
    collectFlg = _collectFlg;
    // Uses collectFlg to pick the frame, so the flag is set first; the layout can be looked up
    // only once that frame is showing.
    freshLayout();
    layout_ = popupPart(this, collectFlg ? "clearMC" : "missMC");
    // Remembered for the whole opening, so that startRectangleAd places no banner over a layout
    // drawn without a slot.
    hasAdSlot_ = Main::getInstance()->sinsaCheck();
    if (!layout_) return;
    layout_->gotoAndStop(hasAdSlot_ ? LAYOUT_WITH_AD : LAYOUT_WITHOUT_AD);
    if (hasAdSlot_ && rectangleAd()) rectangleAd()->_reload_sec_over();
    // Comes after the layout has changed frame, so that the parts found are those of the frame now
    // showing.
    findAnimParts();
    const Pro& pro = *main->pro;
    main->soundMaster->playSE(collectFlg ? SoundMaster::SE_CLEAR : SoundMaster::SE_WRONG);
    answerComment = collectFlg ? pro.currentStageAnswerMessage() : pro.currentStageMissMessage();
    // Both texts keep their colour passages; no tag is ever shown as text.
    if (auto boyaki = popupPart<rt::TextField>(inText.get(), "boyaki"))
        boyaki->setHtmlText(PopupText::storyHtml(answerComment));
    // The plates stay hidden unless wordGet shows them for this opening.
    for (auto& plate : plates_)
        if (plate.clip) plate.clip->setVisible(false);
    if (collectFlg) showPicture(answerBitmapD);
    if (auto mask = popupPart<rt::DisplayObject>(inText.get(), "myMask")) mask->setVisible(false);
    scroll.attach(
        popupPart<rt::TextField>(inText.get(), "boyaki"), popupPart<rt::DisplayObject>(inText.get(), "_marker"),
        popupPart<rt::DisplayObject>(inText.get(), "depthBase"), popupPart<rt::DisplayObject>(inText.get(), "myMask"));
    scroll.initialise();
    scroll.follow();
}

void AnswerPop::freshLayout() {
    // These buttons belong to the previous opening's layout, so they are unregistered before the
    // frame changes below remove it.
    for (const char* name : {"toSelect", "toNext", "toShare"}) unregisterButton(button(name).get());
    // Passing through the other frame takes an earlier opening's layout away, so every opening
    // starts from a layout as drawn.
    gotoAndStop(collectFlg ? FRAME_MISS : FRAME_CLEAR);
    gotoAndStop(collectFlg ? FRAME_CLEAR : FRAME_MISS);
    // The layout is built at the back; the dimmer stays beneath it.
    if (dummySprite) setChildIndex(dummySprite.get(), 0);
    closeFlg = 0;
    notNextFlg = false;
    wordGetAnimeFlg = 0;
    wordDispCnt = 0;
    wordNo = wordNoSub = 0;
    isWordSubFlg = false;
    wordNewFlg = false;
    scrollInitFlg = false;
    buttonsAlpha_ = 1;
}

void AnswerPop::findAnimParts() {
    anim_ = popupPart(layout_.get(), "anim");
    // The mark has its own name in each layout, and play_loop_flg steps it separately from
    // `anim_`.
    mark_ = popupPart(layout_.get(), collectFlg ? "maru" : "batsu");
    inText = popupPart(anim_.get(), "inText");
    plates_[0].clip = popupPart(anim_.get(), "wordGet");
    plates_[1].clip = popupPart(anim_.get(), "wordGetSub");
    for (auto& plate : plates_) plate.newMark = popupPart(plate.clip.get(), "newMark");
}

void AnswerPop::showPicture(const std::shared_ptr<rt::BitmapData>& picture) {
    auto holder = popupPart<rt::Sprite>(anim_.get(), "ansMC/collecScSho");
    if (!holder || !picture) return;
    // Dividing by the scale gives the size in the holder's own coordinates: a holder shown 300
    // wide at scale 0.5 needs a picture 600 wide. It is measured before removeChildren, since the
    // children give the holder its size. The 1e-9 floor prevents a division by zero.
    double width = holder->width() / std::max(holder->scaleX(), 1e-9);
    double height = holder->height() / std::max(holder->scaleY(), 1e-9);
    holder->removeChildren();
    auto bitmap = holder->addChild(std::make_shared<rt::Bitmap>(picture, Pro::SMOOTHING));
    bitmap->setWidth(width);
    bitmap->setHeight(height);
}

void AnswerPop::notNextSet() {
    notNextFlg = true;
    // Moved away rather than hidden, because stepKeywordPhases later makes all three buttons
    // visible again. The other two change their frame here, and wireButtons gives them new jobs to
    // match.
    if (auto share = button("toShare")) share->setX(PARK_X);
    for (const char* name : {"toSelect", "toNext"})
        if (auto b = button(name)) b->gotoAndStop(BUTTON_NO_NEXT);
}

void AnswerPop::maxStageSet() { notNextSet(); }

// Ignored on a miss or with an empty list. At most two keywords are shown: {4, 9} fills both
// plates, {4} the first alone, and further numbers are dropped.
void AnswerPop::wordGet(bool _newGetFlg, const std::vector<int>& _wordNos) {
    if (!collectFlg || _wordNos.empty()) return;
    // Phases of wordGetAnimeFlg: 0 no keywords, 1 waiting for the checkFrame label, 2 counting
    // down, 3 fading the buttons in, 4 buttons working.
    wordGetAnimeFlg = 1;
    for (const char* name : {"toShare", "toSelect", "toNext"})
        if (auto b = button(name)) b->setVisible(false);
    wordNo = _wordNos[0];
    isWordSubFlg = _wordNos.size() > 1;
    wordNoSub = isWordSubFlg ? _wordNos[1] : 0;
    showPlate(plates_[0], wordNo, isWordSubFlg);
    if (isWordSubFlg) showPlate(plates_[1], wordNoSub, true);
    wordNewFlg = _newGetFlg;
}

void AnswerPop::showPlate(Plate& plate, int keyword, bool twoKeywords) {
    if (!plate.clip) return;
    plate.clip->setVisible(true);
    plate.clip->gotoAndStop(twoKeywords ? PLATE_TWO_WORDS : PLATE_ONE_WORD);
    auto word = popupPart(plate.clip.get(), "word");
    auto key = popupPart<rt::DisplayObject>(plate.clip.get(), "markKey");
    // The keyword number is the frame number of its word. It is set before the placing below,
    // which depends on that word's width.
    if (word) word->gotoAndStop(keyword);
    // Lines the parts up leftwards from the word. With the word at 400 and 120 wide, the key goes
    // to 280; with a key 30 wide and a new mark 60 wide, the mark goes to 280 - 30 - 30 = 220.
    if (word && key) key->setX(word->x() - word->width());
    if (key && plate.newMark) plate.newMark->setX(key->x() - key->width() - plate.newMark->width() / 2);
    if (plate.newMark) plate.newMark->setVisible(false);
}

int AnswerPop::play_loop_flg() {
    if (!anim_) return 0;
    // Labels are read only right after a step, so the label of the last frame is not handled again
    // on every later call.
    if (anim_->currentFrame() < anim_->totalFrames()) {
        anim_->nextFrame();
        reactToLabel(anim_->currentFrameLabel());
    }
    // Can run in the same call that reaches the last frame. From then on each call advances the
    // keyword phases by one step.
    if (collectFlg && anim_->currentFrame() == anim_->totalFrames()) stepKeywordPhases();
    if (mark_ && mark_->currentFrame() < mark_->totalFrames()) mark_->nextFrame();
    sharePop->play_loop_flg();
    lineAtPop->play_loop_flg();
    return 0;
}

void AnswerPop::reactToLabel(const std::string& label) {
    // scrollInitFlg limits this to once per opening; it repeats the initialise already done in
    // _set.
    if (label == LABEL_TEXT_RELOAD && !scrollInitFlg) {
        scrollInitFlg = true;
        scroll.initialise();
    } else if (label == LABEL_CHECK_FRAME2) {
        startRectangleAd();
    } else if (label == LABEL_CHECK_FRAME) {
        // With keywords to show, the buttons are not wired yet: the countdown starts and
        // stepKeywordPhases wires them later. A miss, or a clear without keywords, gets its
        // buttons here.
        if (collectFlg && wordGetAnimeFlg == 1) {
            wordGetAnimeFlg = 2;
            wordDispCnt = WORD_DISP_FRAMES;
        } else if (!collectFlg || wordGetAnimeFlg == 0) {
            wireButtons();
        }
    }
}

void AnswerPop::stepKeywordPhases() {
    // Cleared at once, so the new marks start a single time, on the plates that are showing.
    if (wordNewFlg) {
        wordNewFlg = false;
        for (auto& plate : plates_) {
            if (!plate.clip || !plate.clip->visible() || !plate.newMark) continue;
            plate.newMark->setVisible(true);
            plate.newMark->gotoAndPlay(1);
        }
    }
    // The counter falls only in phase 2, so 24 lasts 24 calls. Alpha goes to 0 before the buttons
    // become visible, or they would flash at full strength.
    if (wordGetAnimeFlg == 2 && --wordDispCnt <= 0) {
        setButtonsAlpha(0);
        for (const char* name : {"toShare", "toSelect", "toNext"})
            if (auto b = button(name)) b->setVisible(true);
        wordGetAnimeFlg = 3;
    } else if (wordGetAnimeFlg == 3) {
        // Ten steps of 0.1 add up to slightly less than 1 in floating point, so the eleventh call
        // reaches exactly 1 through std::min and wires the buttons.
        setButtonsAlpha(std::min(1.0, buttonsAlpha_ + BUTTON_FADE_STEP));
        if (buttonsAlpha_ >= 1) {
            wireButtons();
            wordGetAnimeFlg = 4;
        }
    }
}

void AnswerPop::setButtonsAlpha(double alpha) {
    // Kept here because the fade computes its next step from this value, not from the buttons.
    buttonsAlpha_ = alpha;
    for (const char* name : {"toShare", "toSelect", "toNext"})
        if (auto b = button(name)) b->setAlpha(alpha);
}

void AnswerPop::wireButtons() {
    auto toSelect = button("toSelect");
    auto toNext = button("toNext");
    for (const auto& b : {toSelect, toNext})
        if (b) b->setMouseEnabled(true);
    auto close = handler(&AnswerPop::_toClose);
    // What toNext reports: retry after a miss, the select screen after a clear with no next
    // question, otherwise the next question.
    int nextKey = !collectFlg ? CLOSE_FLG_RETRY : notNextFlg ? CLOSE_FLG_SELECT : CLOSE_FLG_NEXT;
    // After a clear with no next question, toSelect opens the share popup instead, because toNext
    // already leads to the select screen and toShare has been moved away.
    if (collectFlg && notNextFlg) {
        registerButton(toSelect.get(), handler(&AnswerPop::toShare));
    } else {
        registerButton(toSelect.get(), close);
        clicks().setKey(toSelect.get(), CLOSE_FLG_SELECT);
    }
    registerButton(toNext.get(), close);
    clicks().setKey(toNext.get(), nextKey);
    if (!notNextFlg) registerButton(button("toShare").get(), handler(&AnswerPop::toShare));
}

// Called from the animation label and again when the share popup closes. The gate is asked anew
// each time, since it may have changed since _set.
void AnswerPop::startRectangleAd() {
    if (!hasAdSlot_ || !Main::getInstance()->sinsaCheck() || !rectangleAd()) return;
    if (auto awase = popupPart<rt::DisplayObject>(anim_.get(), "ad_rectan/awase")) rectangleAd()->_start(awase.get());
}

void AnswerPop::_toClose(rt::Event& e) {
    // Once one button has ended the popup, the owner is changing scene: no second notice.
    if (onPopStat != ON_POP_TO_NONE || popStat == STAT_CLOSING) return;
    popStat = STAT_CLOSING;
    // Stored before closeSet, so that the owner can read which button was pressed when it is
    // notified.
    closeFlg = clicks().getKey(e);
    playPi();
    closeSet(CLOSE_FUNC_ONLY);
}

void AnswerPop::toShare(rt::Event&) { openShare(); }

void AnswerPop::openShare() {
    if (onPopStat != ON_POP_TO_NONE) return;
    onPopStat = ON_POP_TO_SHARE;
    // This popup owns the share popup, so a strong pointer in its callbacks would form a cycle and
    // keep both alive. shared_from_this needs the popup to be held by a shared_ptr.
    auto weak = std::weak_ptr<AnswerPop>(std::static_pointer_cast<AnswerPop>(shared_from_this()));
    sharePop->_set(
        [weak] {
            if (auto self = weak.lock()) self->shareClosed();
        },
        [weak] {
            if (auto self = weak.lock()) self->openLineat();
        },
        answerComment);
    // The banner's web view would show above the share popup.
    if (rectangleAd()) rectangleAd()->_stop();
}

// Opens only from the share popup. onPopStat goes none, share, LINE, then back to share and to
// none.
void AnswerPop::openLineat() {
    if (onPopStat != ON_POP_TO_SHARE) return;
    onPopStat = ON_POP_TO_LINE_FRIENDS;
    auto weak = std::weak_ptr<AnswerPop>(std::static_pointer_cast<AnswerPop>(shared_from_this()));
    lineAtPop->_set([weak] {
        if (auto self = weak.lock()) self->lineClosed();
    });
}

// Returns to none from whatever state is current, which unblocks the buttons, and puts back the
// banner that openShare stopped.
void AnswerPop::shareClosed() {
    sharePop->setTakesPresses(false);
    onPopStat = ON_POP_TO_NONE;
    startRectangleAd();
}

void AnswerPop::lineClosed() {
    // Done on every notice, while the state below changes only if the LINE popup still counts as
    // open.
    lineAtPop->setTakesPresses(false);
    // The second notice comes when the closing segment ends; by then the share popup may have
    // closed too, and the answer popup's buttons must not stay blocked.
    if (onPopStat == ON_POP_TO_LINE_FRIENDS) onPopStat = ON_POP_TO_SHARE;
}
