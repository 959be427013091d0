#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Main.h"
#include "SelectScene.h"
#include "ShellTestSupport.h"
#include "platform/HeadlessPlatform.h"
#include "support/TempDir.h"

// Every question of the stage solved and the stage cleared.
void clearStage(Main& root, int stage);

// The game's root on a headless device with the real title, select and ending screens and an
// ad manager that records its calls. A test writes the progress it needs while the title runs,
// then changes to the select screen.
class SelectTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the game and runs until the title is up; the catalogue is built by then.
    void startAtTitle(const std::string& profile = "android");
    // Changes to the select screen and runs until it is started and uncovered.
    void toSelect();
    // Both of the above, with `progress` written in between.
    void openSelect(const std::function<void()>& progress = {});
    bool runUntilStarted(const std::string& name, int limit = 240);
    std::string runningScene() const;

    SelectScene& select() const;
    void tapOn(const rt::DisplayObject& object);
    void tick(int n = 1) { device_->ticks(n); }

    void clearStage(int stage) { ::clearStage(*root_, stage); }

    Main& root() { return *root_; }
    platform::HeadlessPlatform& device() { return *device_; }

    TempDir dir{"select"};
    FakeAds* ads = nullptr;
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};
