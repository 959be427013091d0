#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Main.h"
#include "common/BaseScene.h"
#include "platform/HeadlessPlatform.h"
#include "platform/VirtualClock.h"
#include "runtime/Sprite.h"
#include "support/TempDir.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneKind.h"
#include "system/scene/SceneVideos.h"

// What the test scenes were told, in order: "TitleScene _start", "GameScene _remove", ...
using SceneLog = std::vector<std::string>;
SceneLog& sceneLog();

// A scene that writes every lifecycle call into sceneLog(). `failing` makes its _chudan and
// _active throw, as a broken scene would.
class LoggingScene : public BaseScene {
public:
    explicit LoggingScene(std::string name);
    ~LoggingScene() override;

    void _start() override;
    void _remove() override;
    void _delete() override;
    void _taiki() override;
    void _fukki() override;
    void _chudan() override;
    void _active() override;

    // A child deep inside the scene, for getParentScene.
    std::shared_ptr<rt::Sprite> inner;
    static inline bool failing = false;

private:
    void log(const char* what);
    std::string name_;
};

template <int N>
struct TestScene : LoggingScene {
    static constexpr const char* kNames[] = {"TitleScene", "GameScene", "SelectScene", "EndingScene"};
    TestScene() : LoggingScene(kNames[N]) {}
};
using TitleTestScene = TestScene<0>;
using GameTestScene = TestScene<1>;
using SelectTestScene = TestScene<2>;
using EndingTestScene = TestScene<3>;

SceneKind titleKind();
SceneKind gameKind();
SceneKind selectKind();
SceneKind endingKind();
// Registers the four test scenes in the game's order.
void registerTestScenes(SceneController& controller);

// The ad manager's side as the shell sees it, with the pacing rules of the real one: the
// interstitial shows only through an open store-review gate, and every showing clears the counters.
// The set-up calls are written into `calls` in their order.
class FakeAds : public SceneAds {
public:
    explicit FakeAds(const platform::Clock& clock) : lastCM(clock.unixSeconds()), clock_(clock) {}

    void useJishaZengamen(double alpha) override {
        houseAdAlpha = alpha;
        calls.push_back("use house ad");
    }
    void useJishaWall(std::shared_ptr<rt::DisplayObject> haikei, std::shared_ptr<rt::DisplayObject> closeButton,
                      std::shared_ptr<rt::DisplayObject> title) override;
    void useInterAdMC() override { calls.push_back("use interstitial"); }
    void useInterMovie(std::function<void()> check, std::function<void(bool)> start,
                       std::function<void()> end) override;
    void setSceneChangeDispCnt(int count) override;
    void setSceneChangeDispSec(int seconds) override;
    void setHouchiDispSec(int seconds) override;
    void setSceneChangeOn(bool on) override;
    void setHouchiOn(bool on) override;
    void setChudanFukkiOn(bool on) override;
    Ad* addFotter() override;
    Ad* addRectangle(int width) override;
    bool sinsaCheck() const override { return sinsa; }
    bool getSceneChangeOn() const override { return sceneChangeOn; }
    bool getChudanFukkiOn() const override { return chudanFukkiOn; }
    void interAdCntAdd() override { ++kirikaeNow; }
    int get_kirikaeCntNow() const override { return kirikaeNow; }
    int get_kirikaeCntMax() const override { return kirikaeMax; }
    int get_dispSec() const override { return disp; }
    std::int64_t get_lastCMTime() const override { return lastCM; }
    void setLastCMTime(std::int64_t s) override { lastCM = s; }
    void clear() override;
    bool useInterMovie() const override { return interMovie; }
    void movieInterCheck() override;
    void movieInterStart(bool video) override;
    void movieInterEnd() override;
    bool _is_disp_interAdMC() const override { return interShown; }
    bool _start_interAdMC() override;
    void _stop_interAdMC() override { interShown = false; }
    std::shared_ptr<rt::DisplayObject> interAdMCView() const override { return panel; }
    void interAdMCPageActive() override { calls.push_back("page active"); }
    bool _is_disp_jishaZengamen() const override { return zengamenShown; }
    void _start_jishaZengamen() override {
        zengamenShown = true;
        ++zengamen;
    }
    void _stop_jishaZengamen() override { zengamenShown = false; }
    void _start_jishaWall() override { calls.push_back("app wall"); }
    void _stop_jishaWall() override {}
    int get_zengamenCnt() const override { return zengamen; }
    void setZengamenCnt(int c) override { zengamen = c; }
    void _adChudanAll() override { calls.push_back("banners suspended"); }
    void _adActiveAll() override { calls.push_back("banners active"); }
    void _adStopAll() override { calls.push_back("banners stopped"); }
    int get_fukki_no_ad() const override { return fukkiNoAd; }
    void setFukki_no_ad(int f) override { fukkiNoAd = f; }
    int get_auto_active_ng() const override { return autoActiveNg; }
    void adNGFukki() override {}
    void _videoStart() override { calls.push_back("video start"); }
    void _videoEnd() override { calls.push_back("video end"); }
    void setAd_id(const std::string&) override {}

    // Closes the panel the way its close button does.
    void closePanel();
    int count(const std::string& call) const;

    double houseAdAlpha = 0;
    bool sinsa = true;
    bool sceneChangeOn = true;
    bool chudanFukkiOn = false;
    bool houchiOn = true;
    int houchiSec = 0;
    bool interMovie = true;
    bool interShown = false;
    bool zengamenShown = false;
    int kirikaeNow = 0;
    int kirikaeMax = 5;
    int disp = 120;
    std::int64_t lastCM;
    int zengamen = 0;
    int fukkiNoAd = 0;
    int autoActiveNg = 0;
    int interShows = 0;
    std::shared_ptr<rt::Sprite> panel = std::make_shared<rt::Sprite>();
    std::vector<std::string> calls;

private:
    const platform::Clock& clock_;
    std::function<void()> check_;
    std::function<void(bool)> start_;
    std::function<void()> end_;
};

// The video mediation: a video plays while `playing`; the test ends it with finish().
class FakeVideos : public SceneVideos {
public:
    bool isVideoPlaying() const override { return playing; }
    bool isAdAvailable() const override { return false; }
    bool playAd(std::function<void(bool)>) override { return false; }
    bool isAdAvailable_Inter() const override { return available; }
    bool playAd_Inter(std::function<void(bool)> ended) override;
    void _all_event_cancel() override { ++cancels; }
    void videoNGFukki() override {}
    void finish();

    bool available = true;
    bool playing = false;
    int plays = 0;
    int cancels = 0;

private:
    std::function<void(bool)> ended_;
};

// A headless device and the game's root on it, the test scenes registered (the title included,
// so the root starts the first change itself).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh device and root; the old ones go first. Keeps the data folder.
    void start(const std::string& profile = "desktop", bool withScenes = true, bool withAds = false);
    // A fresh root with an ad manager (`ads`, its scene-change occasion on) and a video mediation
    // (`videos`); its first change is under way.
    void useAdverts(const std::string& profile = "desktop");

    platform::HeadlessPlatform& device() { return *device_; }
    Main& root() { return *root_; }
    SceneController& controller() { return *root_->sceneController; }
    void tick(int n = 1) { device_->ticks(n); }
    // Ticks until the controller has started a scene; the ticks it took, or -1 after `limit`.
    int ticksUntilStarted(int limit = 240);
    std::string startedName() const;

    TempDir dir{"shell"};
    FakeAds* ads = nullptr;
    FakeVideos videos;
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};
