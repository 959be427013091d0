/*
 * Starts the whole game in one constructor and takes it down again in one destructor. The start
 * goes from the display root and store to adverts, scene controller, sound and save data, and ends
 * by asking for the title scene; each step relies on what earlier steps made, so the order
 * matters. The services share the store pointer `so`, which may be null, and storeReady() guards
 * the steps that need a working store. The remaining methods are small queries on display size,
 * cleared rooms and the review gate, plus the callbacks of the house adverts.
 */
#include "Main.h"

#include <algorithm>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "common/MyTweet.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "lib/VideoRewardsPlus.h"
#include "platform/DisplayArea.h"
#include "platform/Services.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"
#include "system/scene/InterMoviePacing.h"
#include "system/scene/MainShori.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"
#include "system/services/MyDB.h"
#include "system/store/MySqlLite.h"
#include "system/text/TextManager.h"

namespace {

// Set by the first root and cleared by that root's destructor; a second root never touches it.
Main* instance = nullptr;

constexpr const char* kTitleScene = "TitleScene";

// The side bars reach far past any display, so that they cover its whole margin.
constexpr double kBarReach = 2000;
// Width of the dark strip, drawn inside the bar on the side that touches the stage.
constexpr double kBarEdge = 6;

}  // namespace

// Settings are filled in before the check for an existing root, so a second root still has its
// domains and push_app_id ("vx-kabemi") while its service pointers stay null.
Main::Main(platform::Services& services, MainSetup setup) : services_(services) {
    push_app_id = "vx-" + appPrefix;
    domain = std::move(setup.domain);
    push_domain = std::move(setup.push_domain);
    if (instance) return;
    instance = this;
    isRoot_ = true;
    textManager = std::make_unique<TextManager>(services_.files);
    myDB = std::make_unique<MyDB>(services_);
    // Must exist before setUpAdverts, which hands the ad manager callbacks that refer to this
    // object.
    interMovie_ = std::make_unique<InterMoviePacing>(*this);
    root_ = std::make_shared<rt::Sprite>();
    root_->setName("Main");
    services_.stage.addChild(root_);
    makeSideBars();

    so = MySqlLite::getLocal(appPrefix);
    // Made before subscribeLifecycle, because the listeners call mainShori without a null check.
    mainShori = std::make_unique<MainShori>(*this);
    mainShori->_constract();
    subscribeLifecycle();
    // The clip library comes first: the house app wall takes its pictures from it.
    rt::Library& library = rt::Library::shared();
    if (!library.has("Loading")) library.loadInstalled(services_.files.installedDir());
    if (setup.makeAdManager) adManager = setup.makeAdManager(*this);
    if (adManager) setUpAdverts();

    // The controller gets a bare pointer to the ad manager, so the manager is made before it and
    // destroyed after it.
    sceneController = std::make_unique<SceneController>(*this, adManager.get());
    sceneController->set_fps_ok_per(80);
    sceneController->set_fps_ok_sec(1);
    if (setup.registerScenes) setup.registerScenes(*sceneController);
    myTW = std::make_unique<MyTweet>(services_, domain, appName, appPrefix);

    myClickManager = std::make_unique<MyClickManager>(-0.3);
    pro = std::make_unique<Pro>(*textManager);
    // Both objects keep to a store that exists: with a null `so` they stay null, and users such as
    // clearCntCheck test for that. storeReady() implies `so`, so firstRun below can count on
    // saveData.
    if (so) {
        soundMaster = std::make_unique<SoundMaster>(services_.audio, services_.files.installedDir() / "sound", *so,
                                                    [this] { return chudanFlg != 0; });
        saveData = std::make_unique<SaveDataManager>(*so);
    }
    if (storeReady()) firstRun();
    // The last argument is 1 on iOS and 2 on every other platform, Windows included.
    if (storeReady() && so->data["install"].toInt() == 0) myDB->_install(domain, appPrefix, *so, isIOS() ? 1 : 2);
    sceneController->onetime_set_fps_ok_per(60);
    sceneController->onetime_set_fps_ok_sec(0.1);
    if (setup.makeVideoRewards) videoRewards = setup.makeVideoRewards(*this);
    clearCntCalc();
    // A store that cannot be opened keeps its error screen up instead of the title.
    if (storeReady()) toTitleScene();
    textManager->addFile(Pro::QUEST_FILE);
    textManager->addFile(Pro::WORDS_FILE);
}

// A second root returns at once, since it subscribed to nothing and must not clear the first one's
// instance pointer.
Main::~Main() {
    if (!isRoot_) return;
    unsubscribeLifecycle();
    // The scenes go first, while every service they may use is still there; the store's
    // registry goes after everything that reads or writes the store.
    sceneController.reset();
    // The video mediation and the ad manager hold platform views and timers: they go while the
    // platform is still there, the mediation first since it calls the ad manager.
    videoRewards = nullptr;
    VideoRewardsPlus::releaseInstance();
    // The banners belong to the ad manager, so the root drops its pointers before the manager
    // goes.
    ad_fotter = nullptr;
    ad_rectan_540 = nullptr;
    adManager.reset();
    mainShori.reset();
    // Goes after the ad manager, whose interstitial callbacks hold a reference to it.
    interMovie_.reset();
    saveData.reset();
    soundMaster.reset();
    pro.reset();
    myClickManager.reset();
    myTW.reset();
    myDB.reset();
    // Only forgotten here, not deleted: the registry owns the store and frees it in the next step.
    so = nullptr;
    MySqlLite::releaseAll();
    textManager.reset();
    if (root_->parent()) root_->parent()->removeChild(root_);
    instance = nullptr;
}

Main* Main::getInstance() { return instance; }

bool Main::isIOS() const { return services_.device.manufacturer.find("iOS") != std::string::npos; }
bool Main::isAndroid() const { return services_.device.manufacturer.find("Android") != std::string::npos; }
bool Main::isWindows() const { return services_.device.os.find("Windows") != std::string::npos; }

// Needs all three: a store pointer, an engine, and an engine that reports no error.
bool Main::storeReady() const {
    OneSQL* engine = MySqlLite::engine();
    return so && engine && !engine->inError();
}

void Main::subscribeLifecycle() {
    platform::FrameLoop& loop = services_.frameLoop;
    // Activation is passed on only while chudanFlg is nonzero; deactivation and exit are passed on
    // every time.
    activateListener_ = loop.onActivate([this] {
        if (chudanFlg != 0) mainShori->_active();
    });
    deactivateListener_ = loop.onDeactivate([this] { mainShori->_chudan(); });
    exitingListener_ = loop.onExiting([this] { mainShori->_exit(); });
}

// The listeners capture `this`, so they are removed before any service they would call is
// destroyed.
void Main::unsubscribeLifecycle() {
    platform::FrameLoop& loop = services_.frameLoop;
    for (platform::ListenerId id : {activateListener_, deactivateListener_, exitingListener_}) loop.removeListener(id);
}

// The house adverts, the interstitial with the pacing hooks and its pacing, its occasions (on once
// the title screen has started on this install: the store's `op`), then the two banners.
void Main::setUpAdverts() {
    adManager->useJishaZengamen(JISHA_ZENGAMEN_ALPHA);
    rt::Library& library = rt::Library::shared();
    adManager->useJishaWall(library.create("JishaHikei"), library.create("JishaCloseBtn"),
                            library.create("JishaTitle"));
    adManager->useInterAdMC();
    // The callbacks capture the pacing object itself, not the unique_ptr, so interMovie_ must not
    // be replaced while the ad manager lives.
    InterMoviePacing& pacing = *interMovie_;
    adManager->useInterMovie([&pacing] { pacing.check(); }, [&pacing](bool video) { pacing.start(video); },
                             [&pacing] { pacing.end(); });
    adManager->setSceneChangeDispCnt(SCENE_CHANGE_DISP_CNT);
    adManager->setSceneChangeDispSec(SCENE_CHANGE_DISP_SEC);
    adManager->setHouchiDispSec(HOUCHI_DISP_SEC);
    // Read once per start, and before firstRun has written its defaults. A null store turns all
    // three occasions off.
    bool on = so && so->data.get("op").toInt() == 1;
    adManager->setSceneChangeOn(on);
    adManager->setHouchiOn(on);
    adManager->setChudanFukkiOn(on);
    ad_fotter = adManager->addFotter();
    ad_rectan_540 = adManager->addRectangle(AD_RECTANGLE_WIDTH);
}

// Needs storeReady(). A nonzero `ini` ends it at once, so later starts keep the values the game
// has stored since.
void Main::firstRun() {
    StoreData& data = so->data;
    if (data.get("ini").toInt() != 0) return;
    for (const char* key : {"op", "ed", "review", "bgmNg", "seNg", "begginWord"}) data[key] = 0;
    data["ini"] = 1;
    saveData->initData();
    so->flush();
}

void Main::_start() { pro->onCompleteLoader(); }

// Does nothing when no scenes were registered, so a root built without registerScenes stays on an
// empty display.
void Main::toTitleScene() {
    if (sceneController && sceneController->isRegistered(kTitleScene))
        sceneController->toScene(SceneKind::named(kTitleScene));
}

// --- side bars ---

// Wood, with a dark edge where the bar meets the stage.
void Main::makeSideBars() {
    // `x` is the left side of the wood and `edgeX` that of the edge. Both are 5120 high, from
    // -2000 to 3120. The left bar spans -2000 to 0 with its edge from -6 to 0; the right one spans
    // 640 to 2640 with its edge from 640 to 646.
    auto bar = [](const char* name, double x, double edgeX) {
        auto shape = std::make_shared<rt::Shape>();
        shape->setName(name);
        rt::Graphics& g = shape->graphics();
        g.beginFill(BAR_COLOR);
        g.drawRect(x, -kBarReach, kBarReach, stageHeight + 2 * kBarReach);
        g.beginFill(BAR_EDGE_COLOR);
        g.drawRect(edgeX, -kBarReach, kBarEdge, stageHeight + 2 * kBarReach);
        g.endFill();
        return shape;
    };
    dummyBarLeft = root_->addChild(bar("dummyBarLeft", -kBarReach, -kBarEdge));
    dummyBarRight = root_->addChild(bar("dummyBarRight", stageWidth, stageWidth));
}

void Main::barLayerTop() {
    if (!root_) return;
    // Each bar in turn goes to the last index, so the right one ends on top with the left one just
    // beneath it.
    for (const auto& bar : {dummyBarLeft, dummyBarRight}) root_->setChildIndex(bar.get(), root_->numChildren() - 1);
}

// --- display size and header correction ---

void Main::computeDisplaySize() {
    platform::DisplayArea area =
        platform::DisplayArea::forScreen(services_.device.screenWidth, services_.device.screenHeight);
    displayWidth = area.width;
    displaynHeight = area.height;
    // Windows ignores the screen and uses the stage size, which makes displayMarginTop() 0 there.
    if (isWindows()) {
        displayWidth = stageWidth;
        displaynHeight = stageHeight;
    }
}

int Main::displayMarginTop() const {
    // A display shorter than the stage counts as no extra height. A height of 1281 leaves 161
    // extra, and (161 + 1) / 2 gives 81.
    int extra = std::max(0, displaynHeight - stageHeight);
    return (extra + 1) / 2;
}

// Capped at HEADER_HOSEI: a margin of 81 gives 80, while a margin of 50 stays 50.
int Main::headerHosei() const { return std::min(displayMarginTop(), HEADER_HOSEI); }

// --- cleared rooms ---

void Main::clearCntCalc() { interMovie_->clearCntCalc(); }

int Main::clearedRooms() const {
    int cleared = 0;
    // Stages are numbered from 1 up to and including STAGE_LENGTH. Statuses above CLEAR count too.
    // The caller must have checked saveData.
    for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) {
        if (saveData->getStagesStatus(stage) >= PlayStatus::CLEAR) ++cleared;
    }
    return cleared;
}

bool Main::sinsaCheck() const { return adManager && adManager->sinsaCheck(); }

bool Main::clearCntCheck() const {
    // saveData is null without a store, so this test has to come before clearedRooms().
    if (!sinsaCheck() || !saveData) return false;
    return clearedRooms() >= REVIEW_CHECK_CNT;
}

// --- house adverts ---

void Main::call_zengamen_stop(int) {
    if (adManager) adManager->_adActiveAll();
}

void Main::call_zengamen_ng() {
    if (adManager) adManager->_adActiveAll();
}

void Main::call_appJisha_stop(int) {
    if (adManager) adManager->_adActiveAll();
}
