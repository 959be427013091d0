/*
 * Runs the whole game on a headless device and gives the select screen's tests their steps: start
 * at the title, write progress, change scene, tap, and wait. Everything advances through tick(),
 * so the waits are counted in frames and end at a limit instead of hanging. The scene controller
 * is replaced after Main is built, and the scenes are registered on the new one before the title
 * is requested.
 */
#include "SelectFixture.h"

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "common/RegistScenes.h"
#include "lib/Pro.h"
#include "runtime/Cast.h"
#include "runtime/Stage.h"
#include "system/scene/SceneController.h"

void SelectTest::TearDown() {
    // The root was built on the device's services, so it has to go before the device.
    root_.reset();
    device_.reset();
}

void SelectTest::startAtTitle(const std::string& profile) {
    root_.reset();
    device_.reset();
    device_ = std::make_unique<platform::HeadlessPlatform>(
        platform::HeadlessOptions{.device = profile, .dataDir = dir / "data"});
    root_ = std::make_unique<Main>(device_->services(), MainSetup{});
    auto fake = std::make_unique<FakeAds>(device_->clock());
    // The ad manager is owned by the root from here on; `ads` only borrows it and is valid as long
    // as that root lives.
    ads = fake.get();
    ads->sinsa = false;
    root_->adManager = std::move(fake);
    root_->sceneController = std::make_unique<SceneController>(*root_, ads);
    root_->sceneController->set_fps_ok_per(80);
    root_->sceneController->set_fps_ok_sec(1);
    registGameScenes(*root_->sceneController);
    root_->toTitleScene();
    ASSERT_TRUE(runUntilStarted("TitleScene"));
}

void SelectTest::toSelect() {
    root_->sceneController->toScene(SceneKind::named(SelectScene::CLASS_NAME), false);
    ASSERT_TRUE(runUntilStarted(SelectScene::CLASS_NAME));
}

void SelectTest::openSelect(const std::function<void()>& progress) {
    startAtTitle();
    if (progress) progress();
    toSelect();
}

bool SelectTest::runUntilStarted(const std::string& name, int limit) {
    for (int n = 0; n < limit; ++n) {
        tick();
        // The scene counts as started only once the loading cover has also left the display list;
        // until then it could still lie over the buttons.
        if (runningScene() == name && !root_->sceneController->loading()->parent()) return true;
    }
    return false;
}

std::string SelectTest::runningScene() const {
    SceneController& controller = *root_->sceneController;
    // The name is empty during a change, so a wait cannot mistake the outgoing scene for the one
    // it expects.
    return controller.getStartScene() && !controller.changing() ? controller.getStartClass().name() : "";
}

SelectScene& SelectTest::select() const { return *rt::as<SelectScene>(root_->sceneController->getStartScene()); }

void SelectTest::tapOn(const rt::DisplayObject& object) {
    // The bounds are taken in stage coordinates, which the tap needs. A box at x 10 with width 40
    // is tapped at x 30.
    rt::Rectangle box = object.getBounds(&device_->stage());
    device_->tap(box.x + box.width / 2, box.y + box.height / 2);
}

void clearStage(Main& root, int stage) {
    Pro& pro = *root.pro;
    SaveDataManager& save = *root.saveData;
    int first = pro.idToNextStageNo(stage);
    // Questions are numbered through all rooms: a first number of 5 and a count of 4 marks 5 to 8.
    for (int q = first; q < first + pro.getStageCnt(stage); ++q) save.setEriasStatus(q, PlayStatus::CLEAR);
    save.setStagesStatus(stage, PlayStatus::CLEAR);
}
