/*
 * Sets a library picture into a real StageControll and drives that clip directly, so tests use its
 * own zone reading and fade. The constructor prepares frame 1; showFrame and zoom change the
 * frame, and answers judges against the zones last read.
 */
#include "RoomStage.h"

#include "GameScene.h"
#include "runtime/Cast.h"
#include "runtime/library/Library.h"

namespace kabemi_test {

RoomStage::RoomStage(rt::Library& library, const std::string& symbol)
    : clip_(std::make_shared<StageControll>(library.timeline("StageControll"))) {
    stage_.addChild(clip_);
    // As the clip's own start puts it in: in the holder, stopped on frame 1.
    auto holder = rt::as<rt::MovieClip>(clip_->getChildByName("playStage"));
    clip_->currentStageMC = library.createAs<rt::MovieClip>(symbol);
    if (!holder || !clip_->currentStageMC) return;
    clip_->currentStageMC->stop();
    holder->addChild(clip_->currentStageMC);
    // Zones are read only once the picture hangs in the holder, since their stage positions depend
    // on its parents.
    clip_->goRoomSet();
}

void RoomStage::showFrame(int frame) {
    clip_->currentStageMC->gotoAndStop(frame);
    clip_->goRoomSet();
}

void RoomStage::zoom() {
    clip_->nextRoomSet(nullptr);
    while (clip_->changeFlg != StageControll::CHANGE_NONE) clip_->_play_loop();
}

bool RoomStage::answers(rt::Point press) {
    // The zoom zone goes first: a press in both it and the hit zone is no answer.
    if (clip_->checkZoomZone() && GameScene::isInZoomZone(press, *clip_->zoomZoneMC())) return false;
    if (!clip_->checkHitZone()) return false;
    if (GameScene::colRecTap(press, *clip_->hitZoneMC())) return true;
    return clip_->isHitZoneSub() && GameScene::colRecTap(press, *clip_->hitZoneSubMC());
}

rt::Rectangle RoomStage::stageRect(const rt::DisplayObject& zone) {
    const rt::Point centre = zone.localToGlobal({0, 0});
    return {centre.x - zone.width() / 2, centre.y - zone.height() / 2, zone.width(), zone.height()};
}

}  // namespace kabemi_test
