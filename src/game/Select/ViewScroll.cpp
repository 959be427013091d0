/*
 * Joins a container to the scroller that drags it, along with its window and depth meter. The
 * constructor only finds the parts; filler and meter size are set up next, and rebuild then
 * creates the scroller over them.
 */
#include "Select/ViewScroll.h"

#include "common/ChildOrStandIn.h"
#include "runtime/MovieClip.h"
#include "system/input/DummySprite.h"
#include "system/input/MyScroll.h"

ViewScroll::ViewScroll(rt::MovieClip& view, std::shared_ptr<rt::MovieClip> container, Style style)
    : container_(std::move(container)), style_(style), startY_(container_->y()) {
    window_ = childOrStandIn<rt::DisplayObject>(view, "setMask");
    marker_ = childOrStandIn<rt::MovieClip>(view, "_marker");
    depthArea_ = childOrStandIn<rt::DisplayObject>(view, "depthArea");
    depthBase_ = childOrStandIn<rt::DisplayObject>(view, "depthBase");
}

ViewScroll::~ViewScroll() = default;

void ViewScroll::addFiller(double x, double y, double width, double height) {
    auto filler = std::make_shared<rt::MovieClip>();
    filler->setName("scrollFiller");
    container_->addChildAt(filler, 0);
    auto area = std::make_shared<DummySprite>();
    area->_start(filler.get(), DummySprite::TYPE_TOUMEI, 0, 0, width, height);
    area->setVisible(false);
    filler->setX(x);
    filler->setY(y);
}

void ViewScroll::growMeter(double taller, double baseRaise, double areaLower) {
    depthArea_->setHeight(depthArea_->height() + taller);
    depthBase_->setHeight(depthBase_->height() + taller);
    depthBase_->setY(depthBase_->y() - baseRaise);
    depthArea_->setY(depthArea_->y() + areaLower);
}

void ViewScroll::rebuild() {
    // The old scroller is detached and destroyed before its replacement is made, so a pointer
    // taken from scroller() earlier dangles after this call.
    if (scroll_) scroll_->_remove();
    scroll_.reset();
    container_->setY(startY_);
    container_->setMask(window_);
    scroll_ = std::make_unique<MyScroll>(container_, style_.fade, style_.fadeHeight);
    // Zero leaves the scroller's own top limit as it is.
    if (style_.topChange != 0) scroll_->rimitMIN_YChange(style_.topChange);
    scroll_->toUseDepthMeter(marker_, depthArea_, depthBase_);
    scroll_->_start();
}
