/*
 * Sets a plate's light to its stage's frame, bright or darkened, and lets the pulse change its
 * alpha only while it is on.
 */
#include "Select/EriaItem.h"

#include "common/ChildOrStandIn.h"
#include "common/MyUtil.h"

EriaItem::EriaItem(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    light_ = childOrStandIn<rt::MovieClip>(*this, "light");
    eriaSelect_ = childOrStandIn<rt::MovieClip>(*this, "_eriaSelect");
    light_->setMouseEnabled(false);
    setMouseChildren(false);
}

void EriaItem::lightSet(bool on, int stage) {
    lightFlg_ = on;
    light_->gotoAndStop(stage);
    // Clears an alpha left by the pulse, which an unlit plate no longer follows.
    light_->setAlpha(1);
    MyUtil::meidoChange(*light_, on ? 0 : LIGHT_OFF_MEIDO);
}

void EriaItem::playLoop(double alpha) {
    if (lightFlg_) light_->setAlpha(alpha);
}
