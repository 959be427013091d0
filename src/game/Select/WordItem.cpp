/*
 * Binds one keyword row's parts and switches its new mark on and off; the list that owns the row
 * sets its frames.
 */
#include "Select/WordItem.h"

#include "common/ChildOrStandIn.h"

WordItem::WordItem(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    roomPlate_ = childOrStandIn<rt::MovieClip>(*this, "roomPlate");
    wordPlate_ = childOrStandIn<rt::MovieClip>(*this, "wordPlate");
    noha_ = childOrStandIn<rt::MovieClip>(*this, "noha");
    stageLight_ = childOrStandIn<rt::MovieClip>(*this, "stageLight");
    newMark_ = childOrStandIn<rt::MovieClip>(*this, "newMark");
    setMouseChildren(false);
    // The mark starts hidden, and the list turns it on for unread keywords.
    newMarkAnimStop();
}

void WordItem::newMarkAnimStart() {
    newMark_->setVisible(true);
    newMark_->play();
}

void WordItem::newMarkAnimStop() {
    newMark_->setVisible(false);
    newMark_->stop();
}
