/*
 * Converts between a scroll fraction and a marker's y on a track, in both directions. The scroller
 * reports its position through synchroDepth and its speed through alphaChanger, while drags on the
 * track and button clicks go back to it through OrderDepth. Both directions use the limits worked
 * out in the constructor. The callbacks given to the press manager hold a bare this, so _remove
 * must unregister them before the object goes, and the manager must outlive it.
 */
#include "system/input/DepthManager.h"

#include <algorithm>
#include <cmath>

#include "runtime/DisplayObjectContainer.h"
#include "system/input/MyClickManager.h"
#include "system/input/MyScroll.h"

DepthManager::DepthManager(MyScroll* monitor, std::shared_ptr<rt::DisplayObject> depthBar,
                           std::shared_ptr<rt::DisplayObject> _depthEventArea,
                           std::shared_ptr<rt::DisplayObject> depthBase,
                           MyClickManager* clickManager)
    : myBar(std::move(depthBar)),
      myBarBase(std::move(depthBase)),
      depthEventArea(std::move(_depthEventArea)),
      myMonitor(monitor),
      clickManager_(clickManager) {
    if (!myBar || !depthEventArea) return;
    const rt::DisplayObject& area = *depthEventArea;
    rt::Rectangle bounds = area.parent() != nullptr ? area.getBounds(area.parent())
                                                    : area.matrix().transformRect(area.getBounds(&area));
    // Half a marker is kept free at both ends, which suits a marker whose origin is at its middle.
    // A track from 100 to 500 with a marker 40 high gives limits 120 and 480 and a DISTANCE of
    // 360, so fraction 0.25 lands at 390.
    double half = myBar->height() / 2;
    MIN_Y = bounds.top() + half;
    MAX_Y = bounds.bottom() - half;
    DISTANCE = MAX_Y - MIN_Y;
    // Presses on the marker have to reach the track, which carries the move registration.
    if (auto* marker = dynamic_cast<rt::InteractiveObject*>(myBar.get())) marker->setMouseEnabled(false);
    if (auto* marker = dynamic_cast<rt::DisplayObjectContainer*>(myBar.get())) marker->setMouseChildren(false);
    clickManager_->addEventListenerMove(depthEventArea.get(), [this](rt::Event& e) { _depthMove(e); });
}

DepthManager::~DepthManager() { _remove(); }

// With a marker taller than the track MIN_Y exceeds MAX_Y; this nesting then yields MIN_Y, where
// std::clamp would be undefined.
double DepthManager::withinLimits(double y) const { return std::max(MIN_Y, std::min(y, MAX_Y)); }

void DepthManager::synchroDepth(double percents) {
    // memento starts as NaN, which equals nothing, so the first fraction is drawn whatever it is.
    if (!myBar || percents == memento) return;
    memento = percents;
    myBar->setY(withinLimits(MAX_Y - DISTANCE * percents));
}

void DepthManager::_depthMove(rt::Event& e) {
    if (!myBar || !depthEventArea) return;
    const rt::DisplayObjectContainer* space = depthEventArea->parent();
    double y = space != nullptr ? space->globalToLocal({e.stageX, e.stageY}).y : e.stageY;
    y = withinLimits(y);
    myBar->setY(y);
    if (myMonitor != nullptr && DISTANCE != 0) myMonitor->OrderDepth((MAX_Y - y) / DISTANCE);
}

void DepthManager::alphaChanger(double move) {
    // Fading out from 1 to 0 takes twenty calls, fading in from 0 to 1 takes five; above 0.8 the
    // alpha goes straight to 1 so that it cannot overshoot.
    if (move <= 0.5) {
        if (currentAlpha >= ALPHA_MINUS) currentAlpha -= ALPHA_MINUS;
    } else if (currentAlpha < 1) {
        currentAlpha = currentAlpha <= 0.8 ? currentAlpha + ALPHA_PLUS : 1;
    }
    // Whole hundredths, so that twenty steps of 0.05 reach exactly 0.
    currentAlpha = std::round(currentAlpha * 100) / 100;
    showAlpha();
}

void DepthManager::showAlpha() {
    if (myBar) myBar->setAlpha(currentAlpha);
    if (myBarBase) myBarBase->setAlpha(currentAlpha);
}

void DepthManager::addUpDownBtn(std::shared_ptr<rt::DisplayObject> ue_btn,
                                std::shared_ptr<rt::DisplayObject> shita_btn) {
    myUEbtn = std::move(ue_btn);
    mySHITAbtn = std::move(shita_btn);
    clickManager_->addEventListener(myUEbtn.get(), [this](rt::Event&) { stepBy(BUTTON_STEP); });
    clickManager_->addEventListener(mySHITAbtn.get(), [this](rt::Event&) { stepBy(-BUTTON_STEP); });
}

void DepthManager::stepBy(double delta) {
    if (myMonitor == nullptr) return;
    myMonitor->OrderDepth(std::clamp(myMonitor->getNowPercent() + delta, 0.0, 1.0));
}

// Runs again from the destructor; the manager ignores null objects, so a second call changes
// nothing.
void DepthManager::_remove() {
    if (clickManager_ != nullptr) {
        clickManager_->removeEventListener(myUEbtn.get());
        clickManager_->removeEventListener(mySHITAbtn.get());
        clickManager_->removeEventListener(depthEventArea.get());
    }
    myBar.reset();
    myBarBase.reset();
    depthEventArea.reset();
    myUEbtn.reset();
    mySHITAbtn.reset();
    myMonitor = nullptr;
}
