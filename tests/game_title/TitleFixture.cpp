/*
 * Builds and drives the headless game that the title and ending tests share. A start replaces
 * device and root, registers the scenes and asks for the title; ticking then carries the change
 * through until runUntilStarted sees the scene uncovered. Parts are looked up by name from the
 * running scene and tapped through their stage position, so input takes the device's route.
 */
#include "TitleFixture.h"

#include "EndingScene.h"
#include "GameScene.h"
#include "TitleScene.h"
#include "common/RegistScenes.h"
#include "runtime/Stage.h"
#include "system/scene/SceneController.h"

// The root was built on the device's services, so it has to go first. start() keeps the same order
// when it replaces a running game.
void TitleTest::TearDown() {
    root_.reset();
    device_.reset();
}

void TitleTest::start(bool withSelect, const std::string& profile) {
    root_.reset();
    device_.reset();
    device_ = std::make_unique<platform::HeadlessPlatform>(
        platform::HeadlessOptions{.device = profile, .dataDir = dir / "data"});
    MainSetup setup;
    setup.domain = kDomain;
    root_ = std::make_unique<Main>(device_->services(), setup);
    // The ad manager is part of the controller from its construction: build one that sees it.
    auto fake = std::make_unique<TitleFakeAds>(device_->clock());
    // A borrowed pointer, taken before the move hands ownership to the root. Each start replaces
    // it, so tests must read ads afresh afterwards.
    ads = fake.get();
    root_->adManager = std::move(fake);
    root_->sceneController = std::make_unique<SceneController>(*root_, ads);
    root_->sceneController->set_fps_ok_per(80);
    root_->sceneController->set_fps_ok_sec(1);
    SceneController& controller = *root_->sceneController;
    if (withSelect) {
        registGameScenes(controller);
    } else {
        controller.registScence(SceneKind::of<TitleScene>(TitleScene::CLASS_NAME));
        controller.registScence(SceneKind::of<GameScene>(GameScene::SCENE_NAME));
        controller.registScence(SceneKind::of<EndingScene>(EndingScene::CLASS_NAME));
    }
    root_->toTitleScene();
}

bool TitleTest::runUntilStarted(const std::string& name, int limit) {
    // Started, and the transition has opened and left, so that presses reach the scene.
    for (int n = 0; n < limit; ++n) {
        tick();
        if (runningScene() == name && !root_->sceneController->loading()->parent()) return true;
    }
    return false;
}

void TitleTest::startAtTitle(bool withSelect) {
    start(withSelect);
    ASSERT_TRUE(runUntilStarted("TitleScene"));
}

// Empty while there is no scene or a change is under way, so a scene being left is not reported as
// running.
std::string TitleTest::runningScene() const {
    SceneController& controller = *root_->sceneController;
    return controller.getStartScene() && !controller.changing() ? controller.getStartClass().name() : "";
}

void TitleTest::tapOn(const rt::DisplayObject& object) {
    rt::Rectangle box = object.getBounds(&device_->stage());
    device_->tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Walks one name per pass: "gamenOption/bgmBtn" is cut at position 11, the search goes on from 12,
// and the last name ends the loop. A missing child or a part that is no container gives null.
std::shared_ptr<rt::DisplayObject> TitleTest::part(const std::string& path) const {
    std::shared_ptr<rt::DisplayObject> at = root_->sceneController->getStartScene();
    size_t begin = 0;
    while (at && begin <= path.size()) {
        size_t end = path.find('/', begin);
        std::string name = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        auto* container = at->asContainer();
        at = container ? container->getChildByName(name) : nullptr;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return at;
}
