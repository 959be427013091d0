/*
 * Shows the current stage's room picture, finds its zones, moves between its frames behind a
 * darkening filter and captures the answer area as a bitmap. initialize loads the picture, and
 * goRoomSet reads the zones of the frame on show. nextRoomSet only arms a change, which _play_loop
 * then carries out call by call, running goRoomSet again at the darkest point. The zone last asked
 * for is remembered in hitFlg and guides answerBitCapture.
 */
#include "Game/StageControll.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "lib/Pro.h"
#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "runtime/library/Library.h"

namespace {

std::shared_ptr<rt::DisplayObject> childOf(const rt::DisplayObjectContainer& holder, const char* name) {
    return holder.getChildByName(name);
}

}  // namespace

StageControll::StageControll(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    playStage_ = rt::as<rt::MovieClip>(getChildByName("playStage"));
    antenFilter_ = getChildByName("antenFilter");
    if (antenFilter_) antenFilter_->setVisible(false);
    if (const Main* root = Main::getInstance()) {
        // The change lasts about a second, half darkening and half brightening: at 24 frames a
        // second the counts are 24 and 12.
        antenCntMax = root->fps;
        antenCntMaxHalf = root->fps / 2;
    }
}

void StageControll::initialize() {
    if (!playStage_) return;
    playStage_->removeChildren();
    const Main* root = Main::getInstance();
    std::string id = root && root->pro ? root->pro->currentStageBackNo() : "";
    currentStageMC = rt::as<rt::MovieClip>(rt::Library::shared().create(picturePrefix + id));
    // An empty clip stands in when the library yields no movie clip, so the code below has a
    // picture to work on.
    if (!currentStageMC) currentStageMC = std::make_shared<rt::MovieClip>();
    // The closer views are further frames: the picture never plays by itself.
    currentStageMC->stop();
    playStage_->addChild(currentStageMC);
    // Undoes the play stage's own offset when a capture is drawn from this whole object: a stage
    // at y 180 gives -180.
    zurePosX = -playStage_->x();
    zurePosY = -playStage_->y();
    goRoomSet();
}

void StageControll::goRoomSet() {
    // Zones belong to one frame, so the old ones are dropped first; a frame without a sub zone or
    // capture area must not keep the previous one.
    hitZone_ = hitZoneSub_ = zoomZone_ = capture_ = nullptr;
    if (!currentStageMC) return;
    readHitZones();
    readZoomZones();
}

void StageControll::readHitZones() {
    const rt::MovieClip& picture = *currentStageMC;
    if ((hitZone_ = childOf(picture, "hitZone"))) {
        hitZoneSub_ = childOf(picture, "hitZoneSub");
        capture_ = childOf(picture, "capture");
    } else if (auto holder = rt::as<rt::DisplayObjectContainer>(childOf(picture, "inHitZone"))) {
        hitZone_ = childOf(*holder, "hitZone");
        hitZoneSub_ = childOf(*holder, "hitZoneSub");
        capture_ = childOf(picture, "capture");
        if (!capture_) capture_ = childOf(*holder, "capture");
    }
    // Zones are never seen, nor drawn into a capture.
    for (const auto& zone : {hitZone_, hitZoneSub_, capture_})
        if (zone) zone->setVisible(false);
}

void StageControll::readZoomZones() {
    // A copy: the eye icon joins the picture's children on the way.
    const std::vector<std::shared_ptr<rt::DisplayObject>> children = currentStageMC->children();
    for (const auto& child : children) {
        std::vector<std::string> parts = MyUtil::split(child->name(), "_");
        if (parts.empty() || parts[0] != ZOOM_ZONE_NAME) continue;
        zoomZone_ = child;
        // With several zoom zones the last child sets both the zone and the frame. "zoomZone_3"
        // leads to 3 and a plain "zoomZone" to 2.
        changeGoalFrame = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 2;
        placeEyeIcon(*child);
        child->setVisible(false);
    }
    if (!zoomZone_) dropEyeIcon();
}

void StageControll::placeEyeIcon(const rt::DisplayObject& zone) {
    if (eyeIcon_) {
        eyeIcon_->setVisible(false);
        eyeIcon_->setX(PARK_POS);
        eyeIcon_->setY(PARK_POS);
    }
    // An eyePos child from the layout is preferred; otherwise a library icon is placed at the
    // zone's position.
    eyeIcon_ = rt::as<rt::MovieClip>(currentStageMC->getChildByName("eyePos"));
    if (!eyeIcon_) {
        eyeIcon_ = rt::as<rt::MovieClip>(rt::Library::shared().create("IconEye"));
        if (!eyeIcon_) return;
        eyeIcon_->setX(zone.x());
        eyeIcon_->setY(zone.y());
        currentStageMC->addChild(eyeIcon_);
    }
    eyeIcon_->setVisible(true);
    eyeIcon_->play();
}

void StageControll::dropEyeIcon() {
    if (!eyeIcon_) return;
    // The icon may still belong to an earlier picture, so it is removed only if the current one is
    // its parent.
    if (eyeIcon_->parent() == currentStageMC.get()) currentStageMC->removeChild(eyeIcon_.get());
    eyeIcon_ = nullptr;
}

// Not a plain getter: asking for this zone also makes it the one answerBitCapture falls back on,
// until hitZoneSubMC is called.
std::shared_ptr<rt::DisplayObject> StageControll::hitZoneMC() {
    hitFlg = HIT_ZONE;
    return hitZone_;
}

std::shared_ptr<rt::DisplayObject> StageControll::hitZoneSubMC() {
    hitFlg = HIT_ZONE_SUB;
    return hitZoneSub_;
}

void StageControll::checkZoom(bool zoomFlg) {
    if (!eyeIcon_) return;
    eyeIcon_->setVisible(!zoomFlg);
    if (zoomFlg)
        eyeIcon_->stop();
    else
        eyeIcon_->play();
}

void StageControll::nextRoomSet(std::function<void()> endFunc) {
    changeEndFunc = std::move(endFunc);
    // The target is copied because goRoomSet, halfway through, may overwrite changeGoalFrame with
    // the new frame's own target.
    changeFrame = changeGoalFrame;
    antenCnt = 0;
    changeFlg = CHANGE_ANTEN;
    if (antenFilter_) {
        antenFilter_->setAlpha(0);
        antenFilter_->setVisible(true);
    }
}

// antenCnt runs through both halves without a reset. With counts of 12 and 24, alpha climbs from
// 1/12 to 1 by call 12, where the frame is swapped unseen, then falls from 11/12 to 0 by call 24.
void StageControll::_play_loop() {
    if (changeFlg == CHANGE_NONE) return;
    ++antenCnt;
    if (changeFlg == CHANGE_ANTEN) {
        if (antenFilter_) antenFilter_->setAlpha(double(antenCnt) / antenCntMaxHalf);
        if (antenCnt >= antenCntMaxHalf) {
            if (currentStageMC) currentStageMC->gotoAndStop(changeFrame);
            goRoomSet();
            changeFlg = CHANGE_MEITEN;
        }
        return;
    }
    if (antenFilter_) antenFilter_->setAlpha(1 - double(antenCnt - antenCntMaxHalf) / antenCntMaxHalf);
    if (antenCnt >= antenCntMax) {
        if (antenFilter_) antenFilter_->setVisible(false);
        changeFlg = CHANGE_NONE;
        // The callback is moved out and the state is already CHANGE_NONE, so it may itself call
        // nextRoomSet without its new callback being lost.
        if (auto done = std::move(changeEndFunc)) done();
    }
}

std::shared_ptr<rt::BitmapData> StageControll::answerBitCapture() const {
    // A capture area goes first; failing that, the zone last asked for through hitZoneMC or
    // hitZoneSubMC.
    const std::shared_ptr<rt::DisplayObject>& region = capture_                 ? capture_
                                                       : hitFlg == HIT_ZONE_SUB ? hitZoneSub_
                                                                                : hitZone_;
    if (!region) return nullptr;
    return captureZone(*this, *region, zurePosX, zurePosY);
}

std::shared_ptr<rt::BitmapData> StageControll::captureZone(const rt::DisplayObject& source, const rt::DisplayObject& zone,
                                                           double shiftX, double shiftY) {
    double w = zone.width();
    double h = zone.height();
    auto picture = std::make_shared<rt::BitmapData>(int(w), int(h), false, 0xFF000000);
    // A zone's position is its centre, so half its size is taken off to find the corner. For a 200
    // by 100 zone at 320, 400 and a shift of 0, -180 the translation is -220, -530, which puts
    // that corner at the bitmap's origin.
    picture->draw(source, rt::Matrix::translation(shiftX - (zone.x() - w / 2), shiftY - (zone.y() - h / 2)));
    return picture;
}
