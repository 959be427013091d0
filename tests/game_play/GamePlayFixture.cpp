/*
 * Starts the whole game on a headless device and drives it by frames and taps for the play tests.
 * The constructor builds the device, then the root, and loads the texts; play adds a scene,
 * toPlaying brings it to the point where the picture takes taps, and the other helpers confirm a
 * spot, press a popup button or run out a scene change. Some of the state is static and outlives a
 * fixture, so the destructor puts it back.
 */
#include "GamePlayFixture.h"

#include "Game/StageControll.h"
#include "Popup/AnswerPop.h"
#include "Popup/PopupParts.h"
#include "Popup/QuistionPop.h"
#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "system/sound/MySound.h"
#include "runtime/library/Library.h"
#include "system/scene/SceneController.h"
#include "system/text/TextManager.h"

GamePlayTest::GamePlayTest(const std::string& device)
    : device_(std::make_unique<platform::HeadlessPlatform>(
          platform::HeadlessOptions{.device = device, .dataDir = dir_.path()})) {
    // The static initializer runs once per process, so later fixtures reuse the shared library
    // instead of loading it again.
    static bool libraryLoaded = [] {
        rt::Library& library = rt::Library::shared();
        library.loadInstalled(KABEMI_INSTALLED_DIR);
        library.loadFile(KABEMI_FIXTURE_ROOMS);
        return true;
    }();
    (void)libraryLoaded;
    StageControll::picturePrefix = "FixtureSet";
    MainSetup setup;
    setup.registerScenes = [](SceneController& controller) {
        controller.registScence(SceneKind::of<GameScene>(GameScene::SCENE_NAME));
        controller.registScence(SceneKind::of<SelectStandIn>(GameScene::SELECT_SCENE_NAME));
    };
    root_ = std::make_unique<Main>(device_->services(), std::move(setup));
    // A text that was not added reads as empty, so both files go in before Pro is told that
    // loading is complete.
    root_->textManager->addFile(Pro::QUEST_FILE);
    root_->textManager->addFile(Pro::WORDS_FILE);
    root_->pro->onCompleteLoader();
}

GamePlayTest::~GamePlayTest() {
    // The game is taken down first, while the device still exists and before the static values
    // change under it.
    root_.reset();
    StageControll::picturePrefix = "StageSet";
    Pro::currentStageNo = 1;
}

std::shared_ptr<GameScene> GamePlayTest::play(int question, bool fromSelect) {
    // The scene gets its question through this static, not through an argument, so it is set
    // before the scene is made.
    Pro::currentStageNo = question;
    if (fromSelect) root_->pro->IDReset();
    auto scene = std::make_shared<GameScene>();
    root_->root()->addChild(scene);
    scene->_start();
    return scene;
}

void GamePlayTest::toPlaying(GameScene& scene) {
    for (int i = 0; i < 120 && !scene.quistionPop; ++i) tick();
    // A fatal assertion here returns only from this helper; the calling test runs on.
    ASSERT_TRUE(scene.quistionPop) << "the question popup never opened";
    tick(10);
    auto close = popupPart<rt::DisplayObject>(scene.quistionPop.get(), "animIn/toClose");
    ASSERT_TRUE(close);
    tapOn(*close);
    for (int i = 0; i < 60 && scene.quistionPop; ++i) tick();
    ASSERT_FALSE(scene.quistionPop) << "the question popup never closed";
}

void GamePlayTest::tapStage(double x, double y) { device_->tap(x, y); }

void GamePlayTest::tapOn(const rt::DisplayObject& object) {
    rt::Rectangle r = object.getBounds(object.root());
    device_->tap(r.x + r.width / 2, r.y + r.height / 2);
}

void GamePlayTest::answerAndWait(GameScene& scene) {
    tapOn(*scene.toAnswer);
    // One frame for the tap to be taken up, then the 36 frames of the wait.
    tick(1 + 36);
}

void GamePlayTest::tapAnswerButton(GameScene& scene, const char* name) {
    ASSERT_TRUE(scene.answerPop);
    std::shared_ptr<rt::DisplayObject> button;
    for (int i = 0; i < 200; ++i) {
        tick();
        // The verdict decides which branch of the popup holds the buttons. The part may not exist
        // in the first frames, so it is looked up again on each one until the button shows and the
        // animation is on its last frame.
        auto anim = popupPart(scene.answerPop.get(), scene.collectFlg ? "clearMC/anim" : "missMC/anim");
        if (!anim) continue;
        button = anim->getChildByName(name);
        if (button && button->visible() && anim->currentFrame() == anim->totalFrames()) break;
    }
    ASSERT_TRUE(button) << name << " never appeared";
    tick(30);
    tapOn(*button);
    tick();
}

void GamePlayTest::runChange() {
    // One frame goes by first so that a change just asked for can begin; otherwise the loop could
    // see no change and stop at once.
    tick();
    for (int i = 0; i < 400 && root_->sceneController->changing(); ++i) tick();
}

std::vector<std::string> GamePlayTest::effectsSounding() const {
    std::vector<std::string> names;
    for (const auto& [name, sound] : root_->soundMaster->sm.mySoundSEArr)
        if (sound->playFlg == 1) names.push_back(name);
    return names;
}

int GamePlayTest::eriasStatus(int question) const { return root_->saveData->getEriasStatus(question); }
int GamePlayTest::stagesStatus(int stage) const { return root_->saveData->getStagesStatus(stage); }
