#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "runtime/Event.h"

namespace rt {
class DisplayObject;
class EventDispatcher;
class Sprite;
}  // namespace rt

class DepthManager;
class DummySprite;
class MyClickManager;

// Scrolls a tall container vertically under the finger inside its mask: it follows the finger
// once a drag has passed a 10-point threshold, glides on with decaying speed, springs back when
// pulled beyond its ends, hides or fades the items that leave the window and drives an optional
// position meter. The owner calls play_loop once per frame.
class MyScroll {
public:
    // alphaChanger: fade items near the window's edges over sizeSet points (their half-height)
    // instead of hiding those outside it. The press manager defaults to the root's.
    MyScroll(std::shared_ptr<rt::Sprite> target, bool alphaChanger, double sizeSet = 0,
             MyClickManager* clickManager = nullptr);
    ~MyScroll();
    MyScroll(const MyScroll&) = delete;
    MyScroll& operator=(const MyScroll&) = delete;

    // Remeasures the scroll limits and rebuilds the hit area.
    void checkMySize();
    void _start();
    // Stops and forgets any press, glide, spring and last step.
    void _stop();
    void play_loop();
    // Puts the container at the fraction `percents` of its range (1: the start of the content).
    void OrderDepth(double percents);
    double getNowPercent() const;
    // Moves the upper limit by calc points.
    void rimitMIN_YChange(double calc);
    bool isMoving() const;
    bool isLoopMoving() const;
    // Drags can also start on obj.
    void addRegistHandler(rt::DisplayObject* obj);
    void toUseDepthMeter(std::shared_ptr<rt::DisplayObject> _sign,
                         std::shared_ptr<rt::DisplayObject> depthEventArea,
                         std::shared_ptr<rt::DisplayObject> depthBase = nullptr,
                         std::shared_ptr<rt::DisplayObject> depthUe = nullptr,
                         std::shared_ptr<rt::DisplayObject> depthShita = nullptr);
    void toEjectDepthMeter();
    // Unregisters everything and drops every reference; the scroller is inert afterwards.
    void _remove();

    // Press handlers.
    void _tapDown(rt::Event& e);
    void _move(rt::Event& e);
    void _noTouch(rt::Event& e);
    void _mouseLeave(rt::Event& e);

    static constexpr int MOUSE_UP = 0;
    static constexpr int MOUSE_DOWN = 1;
    static constexpr int MOUSE_DRAG = 3;
    static constexpr double DRAG_THRESHOLD = 10;
    static constexpr double GLIDE_DECAY = 0.92;
    static constexpr double GLIDE_STOP = 0.2;
    static constexpr double SPRING_DIVISOR = 8;
    static constexpr double MOVING_SPEED = 5;

    std::shared_ptr<rt::Sprite> TargetContainer;
    std::shared_ptr<DummySprite> tgHitArea;
    bool startFlg = false;
    int mouseDownFlg = MOUSE_UP;
    double click_Y = 0;
    double def_click_Y = 0;
    double movementY = 0;
    double loopMovementY = 0;
    int zeroFlg = 0;
    double MIN_Y = 0;
    double MAX_Y = 0;
    double DISTANCE = 0;
    double VIEW_AREA_MIN_Y = 0;
    double VIEW_AREA_MAX_Y = 0;
    double MIN_HIT_SIZE = 0;
    bool isMinimum = false;
    bool alphaChangeFlg = false;
    double alphaHeight = 0;
    double TargetMementoY = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::shared_ptr<rt::DisplayObject>> containsObject;
    std::vector<rt::DisplayObject*> handlers;

private:
    // Moves the container back towards an end it was pulled beyond, or glides it on.
    void glide();
    void visibilityPass();
    // c: the item's y in the container's parent.
    void hideOutside(rt::DisplayObject& item, double c);
    void fadeNearEdges(rt::DisplayObject& item, double c);
    void registerDragReactions(rt::DisplayObject* obj);
    void listenToSceneAndWindow();
    void stopListeningToSceneAndWindow();
    // The fraction of the range at container y; 1 when there is no range.
    double fractionAt(double y) const;

    MyClickManager* clickManager_;
    std::unique_ptr<DepthManager> depthManager_;
    bool hasWindow_ = false;
    std::weak_ptr<rt::EventDispatcher> scene_;
    rt::ListenerId sceneReleaseListener_ = 0;
    rt::ListenerId sceneRollOutListener_ = 0;
    std::weak_ptr<rt::EventDispatcher> window_;
    rt::ListenerId windowLeaveListener_ = 0;
};
