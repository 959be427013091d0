/*
 * Builds the headless device for the toolkit tests and the simple shapes they press: filled boxes
 * and a two-frame button.
 */
#include "ToolkitFixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Drawn from the local origin and then moved, so x and y are the top left corner in the parent.
void drawRect(rt::Sprite& sprite, std::uint32_t rgb, double x, double y, double w, double h) {
    sprite.graphics().beginFill(rgb);
    sprite.graphics().drawRect(0, 0, w, h);
    sprite.graphics().endFill();
    sprite.setX(x);
    sprite.setY(y);
}

}  // namespace

// The platform takes the folder's path, so dir_ has to stay declared before platform_.
ToolkitTest::ToolkitTest()
    : platform_(std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{.dataDir = dir_.path()})) {}

std::shared_ptr<rt::Sprite> addBox(rt::DisplayObjectContainer& parent, double x, double y,
                                   double w, double h) {
    auto box = std::make_shared<rt::Sprite>();
    drawRect(*box, 0x808080, x, y, w, h);
    parent.addChild(box);
    return box;
}

std::shared_ptr<rt::MovieClip> addTwoFrameButton(rt::DisplayObjectContainer& parent, double x,
                                                 double y, double w, double h) {
    auto timeline = std::make_shared<rt::TimelineDef>();
    timeline->totalFrames = 2;
    rt::FrameAction stop;
    stop.kind = rt::FrameAction::Kind::Stop;
    // Without this stop on frame 1 the clip would play on through its two frames.
    timeline->actions[1].push_back(stop);
    auto button = std::make_shared<rt::MovieClip>(timeline);
    drawRect(*button, 0x3366CC, x, y, w, h);
    parent.addChild(button);
    return button;
}

double redOf(const rt::DisplayObject& obj) { return obj.colorTransform().redMultiplier; }
