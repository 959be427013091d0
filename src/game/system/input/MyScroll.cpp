/*
 * Scrolls a container vertically by drag, lets it glide on after the release and springs it back
 * from beyond a limit. checkMySize derives the limits from content and mask; pointer callbacks
 * move the container and record its speed; play_loop, run once per frame, glides, hides or fades
 * items and updates the meter. mouseDownFlg goes from up to down to drag and back, and glide waits
 * unless it is up. zeroFlg names the limit a spring heads for: 0 none, 1 MIN_Y, 2 MAX_Y. Dragging
 * and gliding need _start first.
 */
#include "system/input/MyScroll.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "Main.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "system/input/DepthManager.h"
#include "system/input/DummySprite.h"
#include "system/scene/IFScene.h"
#include "system/input/MyClickManager.h"

namespace {

MyClickManager& pressManager(MyClickManager* given) {
    if (given != nullptr) return *given;
    Main* main = Main::getInstance();
    if (main == nullptr || !main->myClickManager) {
        throw std::logic_error("MyScroll: no press manager (create Main first)");
    }
    return *main->myClickManager;
}

// What the container shows, in its own space: its drawing and its children, without a mask kept
// among them (the container's own bounds would be cut to its mask).
rt::Rectangle contentBoundsOf(const rt::Sprite& container) {
    std::optional<rt::Rectangle> bounds = container.graphics().bounds();
    for (const auto& child : container.children()) {
        if (child == container.mask()) continue;
        rt::Rectangle b = child->getBounds(&container);
        // An empty child would otherwise stretch the union to its position.
        if (b.isEmpty()) continue;
        bounds = bounds ? bounds->united(b) : b;
    }
    return bounds.value_or(rt::Rectangle{});
}

rt::Rectangle boundsInParent(const rt::DisplayObject& obj) {
    if (obj.parent() != nullptr) return obj.getBounds(obj.parent());
    // Without a parent, the object's own matrix gives the box that a parent would see.
    return obj.matrix().transformRect(obj.getBounds(&obj));
}

}  // namespace

MyScroll::MyScroll(std::shared_ptr<rt::Sprite> target, bool alphaChanger, double sizeSet,
                   MyClickManager* clickManager)
    : TargetContainer(std::move(target)),
      alphaChangeFlg(alphaChanger),
      alphaHeight(sizeSet),
      clickManager_(&pressManager(clickManager)) {
    if (!TargetContainer) return;
    listenToSceneAndWindow();
    registerDragReactions(TargetContainer.get());
    checkMySize();
}

MyScroll::~MyScroll() { _remove(); }

void MyScroll::registerDragReactions(rt::DisplayObject* obj) {
    clickManager_->addEventListenerMove(obj, [this](rt::Event& e) { _move(e); });
    clickManager_->addEventListenerDown(obj, [this](rt::Event& e) { _tapDown(e); });
    // This clears func1Flg, yet the press handler keeps running because downEventFlg stays 1. A
    // release on a held object reaches _noTouch through both release reactions; the second call
    // changes nothing, as it only sets the state to up.
    clickManager_->addEventListenerUP(obj, [this](rt::Event& e) { _noTouch(e); });
    clickManager_->addEventListenerOut(obj, [this](rt::Event& e) { _noTouch(e); });
    clickManager_->setDownMeido(obj, 0);
}

void MyScroll::listenToSceneAndWindow() {
    // Takes the nearest scene above the container as the tree stands at construction; a container
    // added to its scene later gets no scene listeners.
    for (rt::DisplayObjectContainer* p = TargetContainer->parent(); p != nullptr; p = p->parent()) {
        if (dynamic_cast<IFScene*>(p) == nullptr) continue;
        // Releasing or leaving anywhere on the scene ends a press that began on the container.
        scene_ = p->weak_from_this();
        sceneReleaseListener_ =
            p->addEventListener(rt::EventType::Release, [this](rt::Event& e) { _noTouch(e); });
        sceneRollOutListener_ =
            p->addEventListener(rt::EventType::RollOut, [this](rt::Event& e) { _noTouch(e); });
        break;
    }
    Main* main = Main::getInstance();
    rt::Stage* window = main != nullptr ? &main->services().stage : TargetContainer->stage();
    if (window == nullptr) return;
    window_ = window->weak_from_this();
    windowLeaveListener_ = window->addEventListener(rt::EventType::PointerLeave,
                                                    [this](rt::Event& e) { _mouseLeave(e); });
}

void MyScroll::stopListeningToSceneAndWindow() {
    if (auto scene = scene_.lock()) {
        scene->removeEventListener(sceneReleaseListener_);
        scene->removeEventListener(sceneRollOutListener_);
    }
    if (auto window = window_.lock()) window->removeEventListener(windowLeaveListener_);
    scene_.reset();
    window_.reset();
    sceneReleaseListener_ = sceneRollOutListener_ = windowLeaveListener_ = 0;
}

void MyScroll::checkMySize() {
    if (!TargetContainer) return;
    rt::Sprite& container = *TargetContainer;
    // Has to go before measuring, or its own rectangle, at least MIN_HIT_SIZE high, would count as
    // content.
    if (tgHitArea) tgHitArea->_remove();
    tgHitArea.reset();

    rt::Rectangle own = contentBoundsOf(container);
    rt::Rectangle inParent = container.matrix().transformRect(own);
    isMinimum = own.height < MIN_HIT_SIZE;
    tgHitArea = std::make_shared<DummySprite>();
    tgHitArea->_start(&container, DummySprite::TYPE_TOUMEI, own.x, own.y, own.width,
                      std::max(own.height, MIN_HIT_SIZE), 0);
    tgHitArea->setVisible(false);

    double y = container.y();
    // Signed: content that starts below the container's origin (or ends above it) has a
    // negative distance on that side.
    double over = y - inParent.top();
    double under = inParent.bottom() - y;
    MIN_Y = y - under;
    MAX_Y = y + over;
    hasWindow_ = false;
    VIEW_AREA_MIN_Y = VIEW_AREA_MAX_Y = 0;
    if (const auto& mask = container.mask()) {
        // Take an unscaled container at y 100 with content from 0 to 900 in its own space and a
        // window from 100 to 500: over is 0 and under 900, so MIN_Y is -400, MAX_Y 100 and
        // DISTANCE 500.
        rt::Rectangle window = boundsInParent(*mask);
        hasWindow_ = true;
        VIEW_AREA_MIN_Y = window.top();
        VIEW_AREA_MAX_Y = window.bottom();
        MIN_Y = window.bottom() - under;  // the content's bottom at the window's bottom
        MAX_Y = window.top() + over;      // the content's top at the window's top
    }
    // With content only 300 high in that window MIN_Y would be 200, greater than MAX_Y, so both
    // become the current y.
    if (MAX_Y < MIN_Y) MIN_Y = MAX_Y = y;  // shorter than the window: no scrolling
    DISTANCE = MAX_Y - MIN_Y;
}

void MyScroll::_start() { startFlg = true; }

void MyScroll::_stop() {
    startFlg = false;
    mouseDownFlg = MOUSE_UP;
    loopMovementY = 0;
    zeroFlg = 0;
    movementY = 0;
}

void MyScroll::_tapDown(rt::Event& e) {
    if (mouseDownFlg == MOUSE_DOWN || !startFlg) return;
    // A press catches a gliding or springing list: with its speed gone it stays put until it is
    // dragged or released.
    zeroFlg = 0;
    loopMovementY = 0;
    movementY = 0;
    click_Y = def_click_Y = e.stageY;
    mouseDownFlg = MOUSE_DOWN;
}

void MyScroll::_move(rt::Event& e) {
    if (!startFlg || !TargetContainer) return;
    if (mouseDownFlg == MOUSE_DOWN) {
        // A small wander is still a tap on an item.
        if (std::abs(std::trunc(def_click_Y - e.stageY)) <= DRAG_THRESHOLD) return;
        mouseDownFlg = MOUSE_DRAG;
    }
    if (mouseDownFlg != MOUSE_DRAG) return;
    // On the first step click_Y still holds the press position, so the list makes up the whole
    // wander: pressed at 300 and first past the threshold at 270, it moves up by 30. No limit is
    // applied here; glide brings back a list dragged too far.
    double step = click_Y - e.stageY;
    movementY = step;
    TargetContainer->setY(TargetContainer->y() - step);
    click_Y = def_click_Y = e.stageY;
    // The last step before the release becomes the first glide speed, negated because step runs
    // against the movement.
    if (zeroFlg == 0) loopMovementY = -step;
}

void MyScroll::_noTouch(rt::Event&) { mouseDownFlg = MOUSE_UP; }

void MyScroll::_mouseLeave(rt::Event& e) { _noTouch(e); }

void MyScroll::play_loop() {
    if (!TargetContainer) return;
    if (startFlg) glide();
    // Runs even when stopped, since OrderDepth can move the container without a drag. This pass
    // and the meter come after glide so that they see this frame's position.
    visibilityPass();
    if (depthManager_) {
        depthManager_->synchroDepth(fractionAt(TargetContainer->y()));
        depthManager_->alphaChanger(std::abs(loopMovementY));
    }
}

void MyScroll::glide() {
    rt::Sprite& container = *TargetContainer;
    bool pressed = mouseDownFlg != MOUSE_UP;
    if (!pressed && zeroFlg == 0) {
        // Below MIN_Y the speed is positive, above MAX_Y negative, and it grows with the gap, so a
        // larger overshoot returns faster.
        if (container.y() < MIN_Y) {
            loopMovementY = (MIN_Y - container.y()) / SPRING_DIVISOR;
            zeroFlg = 1;
        } else if (container.y() > MAX_Y) {
            loopMovementY = (MAX_Y - container.y()) / SPRING_DIVISOR;
            zeroFlg = 2;
        }
    }
    if (loopMovementY == 0 || pressed) return;
    // The end a spring heads for, even when the rules below clear the flag: a spring that dies
    // out short of its end (its speed below the stop, or a last drag step of 0 that restarts it
    // every frame at an ever smaller speed) is put there.
    int springingTo = zeroFlg;
    loopMovementY *= GLIDE_DECAY;
    // With a last drag step of a point or more the flag stays and the first spring speed simply
    // decays. With a smaller one it is cleared, and the next frame works out a new speed from what
    // is left of the gap.
    if (std::trunc(movementY) == 0) {
        movementY = 0;
        zeroFlg = 0;
    }
    if (loopMovementY > -GLIDE_STOP && loopMovementY < GLIDE_STOP) {
        loopMovementY = 0;
        zeroFlg = 0;
    }
    double y = container.y() + loopMovementY;
    // A spring that would overshoot is set exactly on its limit. An ordinary glide has springingTo
    // 0 and may cross a limit, after which the next frame starts a spring.
    bool passed = (springingTo == 2 && y <= MAX_Y) || (springingTo == 1 && y >= MIN_Y);
    bool diedOut = springingTo != 0 && loopMovementY == 0;
    if (passed || diedOut) {
        y = springingTo == 2 ? MAX_Y : MIN_Y;
        loopMovementY = 0;
        zeroFlg = 0;
    }
    container.setY(y);
}

void MyScroll::visibilityPass() {
    rt::Sprite& container = *TargetContainer;
    // An unmoved container is skipped, so items added or shifted meanwhile are handled at its next
    // move.
    if (!hasWindow_ || container.y() == TargetMementoY) return;
    TargetMementoY = container.y();
    bool hitAreaInside = tgHitArea && tgHitArea->parent() == &container;
    // The hit area must stay out of the list, or hideOutside could make it visible.
    size_t items = static_cast<size_t>(container.numChildren() - (hitAreaInside ? 1 : 0));
    if (containsObject.size() != items) {
        containsObject.clear();
        for (const auto& child : container.children()) {
            if (child != tgHitArea) containsObject.push_back(child);
        }
    }
    for (const auto& item : containsObject) {
        if (!rt::as<rt::Sprite>(item)) continue;
        double c = item->y() + container.y();
        if (alphaChangeFlg) {
            fadeNearEdges(*item, c);
        } else {
            hideOutside(*item, c);
        }
    }
}

void MyScroll::hideOutside(rt::DisplayObject& item, double c) {
    // An item half outside stays; only one more than its own height away goes.
    double h = item.height();
    // For a window from 100 to 500 and an item 80 high, origins from 20 to 580 stay visible.
    bool outside = std::trunc(c + h) < VIEW_AREA_MIN_Y || std::trunc(c - h) > VIEW_AREA_MAX_Y;
    item.setVisible(!outside);
}

void MyScroll::fadeNearEdges(rt::DisplayObject& item, double c) {
    // Fully shown until it sticks out by the margin, gone once it sticks out by twice that.
    double h = alphaHeight;
    double top = std::trunc(c - h);
    double bottom = std::trunc(c + h);
    // At least 1, because the formulas below divide by it. With alphaHeight 50 it is 15: at a
    // window top of 100 the item is full at c 135, about 0.53 at 128 and gone at 120.
    double margin = std::max(1.0, std::trunc(h * 0.3));
    double alpha = 1;
    if (top <= VIEW_AREA_MIN_Y - margin) {
        alpha = 1 - (VIEW_AREA_MIN_Y - margin - top) / margin;
    } else if (bottom >= VIEW_AREA_MAX_Y + margin) {
        alpha = 1 - (bottom - VIEW_AREA_MAX_Y - margin) / margin;
    }
    item.setAlpha(std::clamp(alpha, 0.0, 1.0));
}

double MyScroll::fractionAt(double y) const {
    // Content that fits the window is always at its start.
    if (DISTANCE == 0) return 1;
    // 1 is the start (MAX_Y) and 0 the end (MIN_Y); past a limit the result leaves that range.
    // With limits -400 and 100, y 0 gives 0.8 and y 150 gives 1.1.
    return (y - MIN_Y) / DISTANCE;
}

// The inverse of fractionAt. It leaves the glide speed alone, so a list still gliding carries on
// from the new place.
void MyScroll::OrderDepth(double percents) {
    if (TargetContainer) TargetContainer->setY(MIN_Y + DISTANCE * percents);
}

double MyScroll::getNowPercent() const {
    if (!TargetContainer) return 0;
    return std::clamp(fractionAt(TargetContainer->y()), 0.0, 1.0);
}

void MyScroll::rimitMIN_YChange(double calc) {
    // Only the upper limit moves, and DISTANCE must follow because fractions are measured by it.
    // The next checkMySize replaces the change.
    MAX_Y += calc;
    DISTANCE = MAX_Y - MIN_Y;
}

bool MyScroll::isMoving() const {
    return std::abs(loopMovementY) > MOVING_SPEED || std::abs(movementY) > MOVING_SPEED;
}

bool MyScroll::isLoopMoving() const {
    if (mouseDownFlg == MOUSE_DOWN) return false;
    return std::abs(loopMovementY) > MOVING_SPEED;
}

void MyScroll::addRegistHandler(rt::DisplayObject* obj) {
    if (obj == nullptr || !TargetContainer) return;
    if (std::find(handlers.begin(), handlers.end(), obj) != handlers.end()) return;
    // Kept as a bare pointer, not an owner; _remove passes it to the manager, which only compares
    // it with its records.
    handlers.push_back(obj);
    registerDragReactions(obj);
}

void MyScroll::toUseDepthMeter(std::shared_ptr<rt::DisplayObject> _sign,
                               std::shared_ptr<rt::DisplayObject> depthEventArea,
                               std::shared_ptr<rt::DisplayObject> depthBase,
                               std::shared_ptr<rt::DisplayObject> depthUe,
                               std::shared_ptr<rt::DisplayObject> depthShita) {
    // The old meter must be gone first: if the new one uses the same objects, removing the old one
    // later would take the new registrations with it.
    toEjectDepthMeter();
    depthManager_ = std::make_unique<DepthManager>(this, std::move(_sign), std::move(depthEventArea),
                                                   std::move(depthBase), clickManager_);
    if (depthUe && depthShita) depthManager_->addUpDownBtn(std::move(depthUe), std::move(depthShita));
}

void MyScroll::toEjectDepthMeter() {
    if (depthManager_) depthManager_->_remove();
    depthManager_.reset();
}

void MyScroll::_remove() {
    if (tgHitArea) tgHitArea->_remove();
    tgHitArea.reset();
    toEjectDepthMeter();
    stopListeningToSceneAndWindow();
    // The callbacks registered here hold this, so they must be dropped before the object goes.
    // That needs the container's pointer, which is therefore released only afterwards.
    if (TargetContainer) clickManager_->removeEventListener(TargetContainer.get());
    for (rt::DisplayObject* obj : handlers) clickManager_->removeEventListener(obj);
    handlers.clear();
    containsObject.clear();
    TargetContainer.reset();
    _stop();
    click_Y = def_click_Y = 0;
    MIN_Y = MAX_Y = DISTANCE = 0;
    VIEW_AREA_MIN_Y = VIEW_AREA_MAX_Y = 0;
    hasWindow_ = false;
    isMinimum = false;
    TargetMementoY = std::numeric_limits<double>::quiet_NaN();
}
