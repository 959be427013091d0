#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "Popup/IFRectangleAd.h"
#include "Popup/IFRewardVideo.h"
#include "Popup/IFShareFront.h"
#include "common/BaseScene.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/Sprite.h"
#include "support/TempDir.h"

#include "Popup/BasePopup.h"

// A screen that owns one popup the way the game's screens do: a reservation opens it on the
// next pass of the loop, the loop drives it, and its close function counts the notices.
class PopupHost : public BaseScene {
public:
    static constexpr int POP_NO_TEST = 1;

    void play_loop() override { loopEndSteps(); }
    void reserve() { yoyakuPopNo = POP_NO_TEST; }
    int current() const { return currentPopNo; }
    BasePopup::CloseFunc closeFunc();

    std::shared_ptr<BasePopup> popup;
    // Opens the popup with the host's close function; steps it once.
    std::function<void(BasePopup::CloseFunc)> open;
    std::function<int()> step;
    int closes = 0;
    std::vector<int> stepResults;

protected:
    void popupOpenFunc() override;
    void popupCloseFunc() override;
    void _popup_loop() override;
};

struct FakeRewardVideo : IFRewardVideo {
    bool isAdAvailable() override { return available; }
    bool playAd(std::function<void(bool)> onAdViewed) override {
        ++plays;
        pending = std::move(onAdViewed);
        return true;
    }
    // The mediation's one report of the video that played.
    void finish(bool earned) {
        auto report = std::move(pending);
        pending = nullptr;
        if (report) report(earned);
    }
    bool available = true;
    int plays = 0;
    std::function<void(bool)> pending;
};

struct FakeRectangleAd : IFRectangleAd {
    void _reload_sec_over() override { calls.push_back("reload"); }
    void _start(rt::DisplayObject& placeholder) override {
        calls.push_back("start");
        placedOn = &placeholder;
    }
    void _stop() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
    rt::DisplayObject* placedOn = nullptr;
};

struct FakeShareFront : IFShareFront {
    void setShare(rt::TextField& field, const std::string& text) override;
    void copyShare(const rt::TextField& field) override;
    void _fb_kidou() override { calls.push_back("fb"); }
    void _tw_kidou() override { calls.push_back("tw"); }
    void _line_kidou() override { calls.push_back("line"); }
    void _line_friend() override { calls.push_back("friend"); }
    void _review() override { calls.push_back("review"); }
    std::vector<std::string> calls;
    std::string shared;
    std::string clipboard;
};

// The game's root on a headless device with the real library and story files; the popups'
// outside services are test doubles wired through PopupLinks.
class PopupTest : public ::testing::Test {
protected:
    PopupTest();
    ~PopupTest() override;

    void tick(int n = 1) { device_->ticks(n); }
    void tap(double x, double y) { device_->tap(x, y); }
    void press(double x, double y) { device_->press(x, y); }
    void release(double x, double y) { device_->release(x, y); }
    platform::HeadlessPlatform& device() { return *device_; }
    // Press and release on the centre of the object as it stands on the stage.
    void tapOn(const rt::DisplayObject& object);
    // A started host on the stage, owning `popup`.
    std::shared_ptr<PopupHost> host(std::shared_ptr<BasePopup> popup);

    Main& root() const { return *root_; }
    // The sound effects sounding now; quiet() stops them all.
    std::vector<std::string> effectsSounding() const;
    void quiet() const;

    FakeRewardVideo video;
    FakeRectangleAd rectangle;
    FakeShareFront share;
    bool gate = false;
    int endings = 0;

private:
    TempDir dir_{"popup"};
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};
