#include "PopupFixture.h"

#include "Popup/BasePopup.h"
#include "Popup/PopupLinks.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "system/sound/MySound.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "system/text/TextManager.h"

BasePopup::CloseFunc PopupHost::closeFunc() {
    return [weak = weak_from_this()] {
        if (auto self = std::dynamic_pointer_cast<PopupHost>(weak.lock())) self->popupCloseFunc();
    };
}

void PopupHost::popupOpenFunc() {
    BaseScene::popupOpenFunc();
    if (yoyakuPopNo <= 0) return;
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

void FakeShareFront::setShare(rt::TextField& field, const std::string& text) {
    shared = text;
    field.setText("カベミミ\r" + text);
}

void FakeShareFront::copyShare(const rt::TextField& field) { clipboard = field.text(); }

PopupTest::PopupTest()
    : device_(std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{.dataDir = dir_.path()})) {
    static bool libraryLoaded = rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR) || true;
    (void)libraryLoaded;
    root_ = std::make_unique<Main>(device_->services());
    root_->textManager->addFile(Pro::QUEST_FILE);
    root_->textManager->addFile(Pro::WORDS_FILE);
    root_->pro->onCompleteLoader();
    Pro::currentStageNo = 1;
    PopupLinks& links = PopupLinks::shared();
    links.videoRewards = &video;
    links.ad_rectan_540 = &rectangle;
    links.myTW = &share;
    links.sinsaCheck = [this] { return gate; };
    links.toEndingScene = [this] { ++endings; };
}

PopupTest::~PopupTest() { PopupLinks::shared() = PopupLinks{}; }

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
