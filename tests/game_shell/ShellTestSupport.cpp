/*
 * Supplies the recording scenes, the fake advert and video sides, and the fixture that the shell
 * tests run on. Scenes write their lifecycle calls into one shared log, while the fakes keep the
 * shell's callbacks and run them when a test or the shell triggers them. The fixture builds the
 * device first and the root on its services, and takes them down in the opposite order.
 */
#include "ShellTestSupport.h"

#include <algorithm>

#include "runtime/library/Library.h"
#include "system/scene/SceneController.h"

// One log serves the whole test process, so entries outlive a test unless they are cleared; SetUp
// does that.
SceneLog& sceneLog() {
    static SceneLog log;
    return log;
}

LoggingScene::LoggingScene(std::string name) : name_(std::move(name)) {
    auto holder = addChild(std::make_shared<rt::Sprite>());
    // Two levels of sprites put inner below a plain holder, so that finding its scene takes more
    // than a look at the direct parent.
    inner = holder->addChild(std::make_shared<rt::Sprite>());
    log("constructed");
}

LoggingScene::~LoggingScene() = default;

void LoggingScene::log(const char* what) { sceneLog().push_back(name_ + " " + what); }

void LoggingScene::_start() {
    BaseScene::_start();
    log("_start");
}
void LoggingScene::_remove() {
    // The base _remove is not called here, so the play loop is stopped explicitly.
    stopPlayLoop();
    log("_remove");
}
void LoggingScene::_delete() { log("_delete"); }
void LoggingScene::_taiki() { log("_taiki"); }
void LoggingScene::_fukki() { log("_fukki"); }
void LoggingScene::_chudan() {
    // Logged before the throw, so a failing call still leaves its entry.
    log("_chudan");
    if (failing) throw std::runtime_error("cannot pause");
}
void LoggingScene::_active() {
    log("_active");
    if (failing) throw std::runtime_error("cannot continue");
}

// The names given here must match kNames in TestScene: the log uses the scene's own name, while
// the controller reports the kind's.
SceneKind titleKind() { return SceneKind::of<TitleTestScene>("TitleScene"); }
SceneKind gameKind() { return SceneKind::of<GameTestScene>("GameScene"); }
SceneKind selectKind() { return SceneKind::of<SelectTestScene>("SelectScene"); }
SceneKind endingKind() { return SceneKind::of<EndingTestScene>("EndingScene"); }

void registerTestScenes(SceneController& controller) {
    for (const SceneKind& kind : {titleKind(), gameKind(), selectKind(), endingKind()}) controller.registScence(kind);
}

void FakeAds::useInterMovie(std::function<void()> check, std::function<void(bool)> start, std::function<void()> end) {
    interMovie = true;
    calls.push_back("use inter movie");
    check_ = std::move(check);
    start_ = std::move(start);
    end_ = std::move(end);
}

void FakeAds::useJishaWall(std::shared_ptr<rt::DisplayObject> haikei, std::shared_ptr<rt::DisplayObject> closeButton,
                           std::shared_ptr<rt::DisplayObject> title) {
    // One missing picture is enough for the second text.
    calls.push_back(haikei && closeButton && title ? "use app wall with its pictures"
                                                   : "use app wall without pictures");
}

void FakeAds::setSceneChangeDispCnt(int count) {
    kirikaeMax = count;
    calls.push_back("scene change count " + std::to_string(count));
}

void FakeAds::setSceneChangeDispSec(int seconds) {
    disp = seconds;
    calls.push_back("scene change seconds " + std::to_string(seconds));
}

void FakeAds::setHouchiDispSec(int seconds) {
    houchiSec = seconds;
    calls.push_back("idle seconds " + std::to_string(seconds));
}

void FakeAds::setSceneChangeOn(bool on) {
    sceneChangeOn = on;
    calls.push_back(std::string("scene change ") + (on ? "on" : "off"));
}

void FakeAds::setHouchiOn(bool on) {
    houchiOn = on;
    calls.push_back(std::string("idle ") + (on ? "on" : "off"));
}

void FakeAds::setChudanFukkiOn(bool on) {
    chudanFukkiOn = on;
    calls.push_back(std::string("resume ") + (on ? "on" : "off"));
}

// The shell needs no banner of its own: the screens and popups start them.
Ad* FakeAds::addFotter() {
    calls.push_back("footer");
    return nullptr;
}

Ad* FakeAds::addRectangle(int width) {
    calls.push_back("rectangle " + std::to_string(width));
    return nullptr;
}

void FakeAds::movieInterCheck() {
    calls.push_back("check");
    // Calling an empty std::function throws, so a check made before useInterMovie() has handed the
    // callbacks over is just recorded.
    if (check_) check_();
}

void FakeAds::movieInterStart(bool video) {
    calls.push_back(video ? "start video" : "start web");
    if (start_) start_(video);
}

void FakeAds::movieInterEnd() {
    calls.push_back("end");
    if (end_) end_();
}

void FakeAds::clear() {
    kirikaeNow = 0;
    lastCM = clock_.unixSeconds();
    calls.push_back("clear");
}

bool FakeAds::_start_interAdMC() {
    // A shut gate returns before any counter is touched, so a refused showing does not restart the
    // pacing.
    if (!sinsa) return false;
    clear();
    interShown = true;
    ++interShows;
    return true;
}

void FakeAds::closePanel() {
    interShown = false;
    // Closing restarts the wait from this moment. It resets the fields directly, so count("clear")
    // does not include it.
    lastCM = clock_.unixSeconds();
    kirikaeNow = 0;
}

int FakeAds::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool FakeVideos::playAd_Inter(std::function<void(bool)> ended) {
    // On refusal the callback is not kept and the caller learns of it from the return value alone.
    if (!available) return false;
    playing = true;
    ++plays;
    ended_ = std::move(ended);
    return true;
}

void FakeVideos::finish() {
    playing = false;
    // The callback is moved out before it runs, so it may ask for another video without replacing
    // the function being executed. By then playing is already false.
    if (auto ended = std::move(ended_)) ended(true);
}

void ShellTest::SetUp() {
    sceneLog().clear();
    // The switch is static, so a test that set it would otherwise make the scenes of the next one
    // throw.
    LoggingScene::failing = false;
    start();
}

void ShellTest::TearDown() {
    root_.reset();
    device_.reset();
}

void ShellTest::start(const std::string& profile, bool withScenes, bool withAds) {
    // The root works on the device's services and must go first. The fake adverts belong to the
    // root, so the raw pointer is cleared with it.
    root_.reset();
    device_.reset();
    ads = nullptr;
    device_ = std::make_unique<platform::HeadlessPlatform>(
        platform::HeadlessOptions{.device = profile, .dataDir = dir / "data"});
    MainSetup setup;
    if (withScenes) setup.registerScenes = registerTestScenes;
    if (withAds) {
        setup.makeAdManager = [this](Main& root) {
            auto made = std::make_unique<FakeAds>(root.services().clock);
            // Ownership passes to the root; ads is a borrowed pointer that is valid as long as
            // that root lives.
            ads = made.get();
            return made;
        };
    }
    root_ = std::make_unique<Main>(device_->services(), setup);
}

void ShellTest::useAdverts(const std::string& profile) {
    start(profile, true, true);
    // Set after the start because the start-up of a fresh save switches this occasion off.
    ads->sceneChangeOn = true;
    root_->videoRewards = &videos;
}

int ShellTest::ticksUntilStarted(int limit) {
    for (int n = 1; n <= limit; ++n) {
        // Ticks before looking, so the result is at least 1, even when a scene is already running.
        tick();
        if (controller().getStartScene()) return n;
    }
    return -1;
}

std::string ShellTest::startedName() const { return root_->sceneController->getStartClass().name(); }
