/*
 * Sets up and steps the room's entry animation. initialize uses the room id as the frame number of
 * three nested clips, fills the card and rewinds; the owner then calls _play_loop_flg until it
 * returns true. sizeHosei lets the owner shift the inner background.
 */
#include "Game/StartAnim.h"

#include "Game/StageTitle.h"
#include "Main.h"
#include "Popup/PopupParts.h"
#include "lib/KUtil.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "runtime/TextField.h"

StartAnim::StartAnim(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    logo_ = popupPart(this, "logo");
    onBackground_ = popupPart(this, "onBackground");
    animIn_ = popupPart(this, "underBackground/animIn");
}

void StartAnim::initialize() {
    const Main* root = Main::getInstance();
    int stage = root && root->pro ? root->pro->IDGet() : 1;
    for (const auto& clip : {logo_, onBackground_, animIn_})
        if (clip) clip->gotoAndStop(stage);
    fillCard(stage);
    gotoAndStop(1);
    tentouSEFlg = false;
    setX(POS_X);
    setY(POS_Y);
    KUtil::mcSelfMouseEnaChildFalse({this});
    setMouseEnabled(false);
}

// The card reads "101号室" over the room's title, as the catalogue writes them.
void StartAnim::fillCard(int stage) {
    const Main* root = Main::getInstance();
    // Titles are indexed by the room id itself, so entry 0 is never read here.
    if (!logo_ || !root || !root->pro || stage < 1 || stage >= int(root->pro->stageTitles.size())) return;
    const std::string& title = root->pro->stageTitles[stage];
    if (auto no = popupPart<rt::TextField>(logo_.get(), "roomNo")) no->setText(StageTitle::roomNumber(title));
    if (auto name = popupPart<rt::TextField>(logo_.get(), "roomTitle")) name->setText(StageTitle::name(title));
}

bool StartAnim::_play_loop_flg() {
    // The step that lands on the last frame still returns false; the call after it returns true.
    if (currentFrame() >= totalFrames()) return true;
    int before = currentFrame();
    nextFrame();
    // `before` is the frame being left: the sound comes on the step from 78 to 79, once per
    // initialize.
    if (!tentouSEFlg && before >= TENTOU_FRAME1) {
        tentouSEFlg = true;
        if (const Main* root = Main::getInstance(); root && root->soundMaster)
            root->soundMaster->playSE(SoundMaster::SE_CHIKACHIKA);
    }
    return false;
}

void StartAnim::sizeHosei(double dy, double scale) {
    if (!animIn_) return;
    animIn_->setY(animIn_->y() + dy);
    // Scales are added, not multiplied: 1.5 with scale 1.2 gives 1.7.
    animIn_->setScaleX(animIn_->scaleX() + scale - 1);
    animIn_->setScaleY(animIn_->scaleY() + scale - 1);
}
