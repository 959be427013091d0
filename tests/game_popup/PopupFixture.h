#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "common/BaseScene.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/Sprite.h"
#include "support/TempDir.h"
#include "system/ads/Ad.h"
#include "system/scene/SceneVideos.h"

namespace server_test {
class RunningServer;
}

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

struct FakeRewardVideo : SceneVideos {
    bool isVideoPlaying() const override { return !!pending; }
    bool isAdAvailable() const override { return available; }
    bool isAdAvailable_Inter() const override { return false; }
    bool playAd_Inter(std::function<void(bool)>) override { return false; }
    void _all_event_cancel() override {}
    void videoNGFukki() override {}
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

// The game's root on a headless device with the real library and story files and the game's ad
// manager with its banners (its store-review gate shut until openGate). Without a server the ad
// pages fail and the video mediation is a test double; with one, the application server runs on
// a loopback port and the game's own mediation plays its simulated networks.
class PopupTest : public ::testing::Test {
protected:
    enum class Server { None, Running };
    explicit PopupTest(Server server = Server::None);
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
    Ad& rectangle() const { return *root_->ad_rectan_540; }
    // What an acceptable ad page loading does to the ad manager.
    void openGate() const;
    // Ticks until `done` holds or `limit` ticks have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, int limit = 480);
    // The addresses handed to the system browser.
    const std::vector<std::string>& opened() { return device_->browser().opened(); }
    // The sound effects sounding now; quiet() stops them all.
    std::vector<std::string> effectsSounding() const;
    void quiet() const;

    FakeRewardVideo video;

private:
    TempDir dir_{"popup"};
    // The server outlives the device, so that stopping it never waits on an open connection.
    std::unique_ptr<server_test::RunningServer> server_;
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};
