#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "ShellTestSupport.h"
#include "platform/HeadlessPlatform.h"
#include "support/TempDir.h"

// The shell's ad manager side with the title's: it records what the title switches and opens.
class TitleFakeAds : public FakeAds {
public:
    using FakeAds::FakeAds;
    void setSceneChangeOn(bool on) override { calls.push_back(std::string("scene change ") + (on ? "on" : "off")); }
    void setHouchiOn(bool on) override { calls.push_back(std::string("idle ") + (on ? "on" : "off")); }
    void setChudanFukkiOn(bool on) override { calls.push_back(std::string("resume ") + (on ? "on" : "off")); }
    void _start_jishaZengamen() override {
        calls.push_back("house ad");
        ++zengamen;
    }
};

// The game's root on a headless device with the game's screens (or all of them but the select
// screen, when asked to go without) and an ad manager that records the title's calls.
class TitleTest : public ::testing::Test {
protected:
    static constexpr const char* kDomain = "127.0.0.1:8765";

    void TearDown() override;

    // A root on the data folder (kept between starts), its first change under way; without
    // `withSelect` the select screen is not registered.
    void start(bool withSelect = true, const std::string& profile = "android");
    // Ticks until the named scene runs uncovered; false after `limit` ticks.
    bool runUntilStarted(const std::string& name, int limit = 240);
    // Starts the game and runs until the title is up.
    void startAtTitle(bool withSelect = true);

    // A press and release at the centre of the object's stage bounds.
    void tapOn(const rt::DisplayObject& object);
    // A child of the running scene by its path of names below it ("gamenOption/bgmBtn").
    std::shared_ptr<rt::DisplayObject> part(const std::string& path) const;
    std::string runningScene() const;
    void tick(int n = 1) { device_->ticks(n); }

    Main& root() { return *root_; }
    platform::HeadlessPlatform& device() { return *device_; }

    TempDir dir{"title"};
    TitleFakeAds* ads = nullptr;
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};
