#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/HeadlessPlatform.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "support/TempDir.h"

// A headless device (virtual clock, full tick order) with a private data folder of its own.
class ToolkitTest : public ::testing::Test {
public:
    ToolkitTest();

    rt::Stage& stage() { return platform_->stage(); }
    platform::HeadlessPlatform& device() { return *platform_; }
    void press(double x, double y) { platform_->press(x, y); }
    void move(double x, double y) { platform_->move(x, y); }
    void release(double x, double y) { platform_->release(x, y); }
    void tap(double x, double y) { platform_->tap(x, y); }
    void tick(int n = 1) { platform_->ticks(n); }

private:
    TempDir dir_{"toolkit"};
    std::unique_ptr<platform::HeadlessPlatform> platform_;
};

// A filled rectangle that takes presses, added to `parent`.
std::shared_ptr<rt::Sprite> addBox(rt::DisplayObjectContainer& parent, double x, double y,
                                   double w, double h);
// A drawn two-frame button clip (stopped at frame 1), added to `parent`.
std::shared_ptr<rt::MovieClip> addTwoFrameButton(rt::DisplayObjectContainer& parent, double x,
                                                 double y, double w, double h);
// The red multiplier of the object's colour transform: 1 untouched, 0.7 at brightness -0.3.
double redOf(const rt::DisplayObject& obj);
