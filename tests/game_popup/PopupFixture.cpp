/*
 * Builds the game's root on a headless device and gives popup tests a scene that opens and drives
 * one popup. A test fills in the host's open and step functions and reserves the popup; a pass of
 * the loop then consumes the reservation, and the host's popup loop records what step returns. The
 * popup's notices come back through closeFunc and are counted in closes.
 */
#include "PopupFixture.h"

#include "Popup/BasePopup.h"
#include "common/GameAdverts.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "server/ServerHarness.h"
#include "system/ads/AdManager.h"
#include "system/sound/MySound.h"
#include "system/text/TextManager.h"

// The popup keeps this function while the host holds the popup, so a strong capture would tie the
// two in a cycle. Once the host is gone, a call does nothing.
BasePopup::CloseFunc PopupHost::closeFunc() {
    return [weak = weak_from_this()] {
        if (auto self = std::dynamic_pointer_cast<PopupHost>(weak.lock())) self->popupCloseFunc();
    };
}

void PopupHost::popupOpenFunc() {
    BaseScene::popupOpenFunc();
    if (yoyakuPopNo <= 0) return;
    // Cleared before opening, so one reserve() gives one opening.
    yoyakuPopNo = POP_NO_NONE;
    addChild(popup);
    open(closeFunc());
    currentPopNo = POP_NO_TEST;
}

void PopupHost::popupCloseFunc() {
    ++closes;
    BaseScene::popupCloseFunc();
}

void PopupHost::_popup_loop() {
    if (step) stepResults.push_back(step());
}

PopupTest::PopupTest(Server server) {
    static bool libraryLoaded = rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR) || true;
    (void)libraryLoaded;
    MainSetup setup;
    setup.makeAdManager = makeGameAdManager;
    if (server == Server::Running) {
        server_ = std::make_unique<server_test::RunningServer>();
        // The server is started first because its port goes into the domain Main is built with.
        setup.domain = "127.0.0.1:" + std::to_string(server_->server().port());
        setup.makeVideoRewards = makeGameVideoRewards;
    }
    device_ = std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{.dataDir = dir_.path()});
    root_ = std::make_unique<Main>(device_->services(), std::move(setup));
    if (server == Server::None) root_->videoRewards = &video;
    root_->textManager->addFile(Pro::QUEST_FILE);
    root_->textManager->addFile(Pro::WORDS_FILE);
    root_->pro->onCompleteLoader();
    Pro::currentStageNo = 1;
}

// Defined here because the header only forward-declares RunningServer, and unique_ptr needs the
// full type to delete it.
PopupTest::~PopupTest() = default;

void PopupTest::openGate() const { static_cast<AdManager&>(*root_->adManager).checkOKFlg = 1; }

bool PopupTest::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) tick();
    return done();
}

void PopupTest::tapOn(const rt::DisplayObject& object) {
    rt::Rectangle r = object.getBounds(object.root());
    tap(r.x + r.width / 2, r.y + r.height / 2);
}

std::shared_ptr<PopupHost> PopupTest::host(std::shared_ptr<BasePopup> popup) {
    auto scene = std::make_shared<PopupHost>();
    scene->popup = std::move(popup);
    root_->root()->addChild(scene);
    scene->_start();
    return scene;
}

std::vector<std::string> PopupTest::effectsSounding() const {
    std::vector<std::string> names;
    for (const auto& [name, sound] : root_->soundMaster->sm.mySoundSEArr)
        if (sound->playFlg == 1) names.push_back(name);
    return names;
}

void PopupTest::quiet() const { root_->soundMaster->stopSEAll(); }
