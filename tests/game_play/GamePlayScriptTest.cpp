#include <fstream>
#include <sstream>

#include "GamePlayFixture.h"
#include "platform/GameHooks.h"
#include "platform/ScriptDriver.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// What the driver asks of the game, answered from the root as the program does.
class RootHooks : public platform::GameHooks {
public:
    explicit RootHooks(Main& root) : root_(root) {}
    std::string sceneName() const override { return root_.sceneController->getStartClass().name(); }
    std::string popupName() const override { return {}; }
    std::optional<std::string> storeValue(const std::string& key) const override {
        if (!root_.so->data.has(key)) return std::nullopt;
        return root_.so->data.get(key).toText();
    }
    nlohmann::json state() const override {
        return {{"scene", sceneName()}, {"popup", ""}, {"store", nlohmann::json::object()}};
    }

private:
    Main& root_;
};

using GamePlayScriptTest = GamePlayTest;

// The driver script plays question 1_1 from a fresh data folder: a miss, a retry, the right spot.
TEST_F(GamePlayScriptTest, PlaysTheFirstQuestionWithAMissThenTheRightSpot) {
    root().sceneController->toScene(SceneKind::named(GameScene::SCENE_NAME));
    RootHooks hooks(root());
    platform::ScriptDriver driver(device(), &hooks);
    std::ifstream script(std::string(KABEMI_E2E_SCRIPTS) + "/game_play.txt");
    ASSERT_TRUE(script.good());
    std::ostringstream errors;
    EXPECT_EQ(driver.run(script, "game_play.txt", errors), 0) << errors.str();
}

}  // namespace
