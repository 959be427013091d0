/*
 * Checks how the program is put together: which server address it accepts, whether it brings its
 * own server, and what the running game reports to the script driver. The GameProgram tests build
 * server, device and game in that order, because the game needs the device's services and the
 * server's domain, and take them down in reverse. The script tests build a device and a game
 * directly and let ScriptDriver judge the run by its return value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "../../src/app/Commands.h"
#include "../../src/app/GameServer.h"
#include "../../src/app/RunningGame.h"
#include "GameScene.h"
#include "ShellTestSupport.h"
#include "common/RegistScenes.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"
#include "support/TempDir.h"
#include "system/scene/SceneController.h"

namespace {

// A domain of nullopt means that the address must be refused.
struct AddressCase {
    const char* name;
    const char* url;
    std::optional<std::string> domain;
};

class ServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, GivesHostAndPortOfAPlainHttpAddress) {
    EXPECT_EQ(app::serverDomain(GetParam().url), GetParam().domain);
}

// An accepted address loses its scheme and a trailing slash, and the port is kept as written: 80
// is neither dropped nor filled in when absent. Another scheme, a path, a user name, a missing
// host or a missing scheme leads to a refusal.
INSTANTIATE_TEST_SUITE_P(Forms, ServerAddress,
                         ::testing::Values(AddressCase{"hostPort", "http://127.0.0.1:8080", "127.0.0.1:8080"},
                                           AddressCase{"trailingSlash", "http://game.example:80/", "game.example:80"},
                                           AddressCase{"hostOnly", "http://game.example", "game.example"},
                                           AddressCase{"https", "https://game.example", std::nullopt},
                                           AddressCase{"withPath", "http://game.example/ad", std::nullopt},
                                           AddressCase{"withUser", "http://me@game.example", std::nullopt},
                                           AddressCase{"empty", "http://", std::nullopt},
                                           AddressCase{"noScheme", "game.example:80", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's order: the server first, then the device, then the game on both.
class GameProgram : public ::testing::Test {
protected:
    // The program's options as `--no-server` sets them.
    static app::Options withoutServer() {
        app::Options options;
        options.noServer = true;
        return options;
    }
    Main& start(const app::Options& options) {
        // The server and the device share one data folder; the server keeps its records in a
        // subfolder of it.
        server = std::make_unique<app::GameServer>(app::GameServer::choose(options, dir / "data"));
        device = std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{.dataDir = dir / "data"});
        game = app::createGame(device->services(), server->domain());
        return static_cast<app::RunningGame&>(*game).root();
    }
    // Also called in the middle of a test before a second start. Resetting a pointer that is
    // already null does nothing, so running it again at the end does no harm.
    void TearDown() override {
        game.reset();
        device.reset();
        server.reset();
    }

    TempDir dir{"program"};
    std::unique_ptr<app::GameServer> server;
    std::unique_ptr<platform::HeadlessPlatform> device;
    std::unique_ptr<platform::GameHooks> game;
};

TEST_F(GameProgram, BringsItsOwnServerOnALoopbackPortByDefault) {
    Main& root = start({});
    EXPECT_TRUE(server->builtIn());
    // rfind with position 0 can match only at the beginning, which makes this a test for the
    // prefix.
    ASSERT_EQ(root.domain.rfind("127.0.0.1:", 0), 0u) << root.domain;
    // Port 0 stands for any free port when a socket is bound, so the domain must carry the port
    // actually obtained.
    EXPECT_NE(root.domain, "127.0.0.1:0");
    EXPECT_EQ(root.push_domain, root.domain);
    std::optional<platform::HttpResponse> answer;
    // The answer arrives through the callback while the device ticks. It is captured by reference,
    // so the waiting has to happen in this scope.
    device->http().get("http://" + root.domain + "/api_v1/ad_ng_list.php", 5000,
                       [&](const platform::HttpResponse& r) { answer = r; });
    for (int i = 0; i < 200 && !answer; ++i) device->tick();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "server")) << "the records live under the data folder";
}

long threadsOfThisProcess() {
    // Linux lists one directory for each thread of the process here, so the number of entries is
    // the number of threads.
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// One player needs a loop or two, whatever the cores of the machine: the built-in server
// starts two and its record writer.
TEST_F(GameProgram, TheBuiltInServerKeepsToAFewThreads) {
    // Counted beforehand, because the test process may already have other threads. No device or
    // game is made in this test, so the difference of 3 belongs to the server: two loops and one
    // writer.
    const long before = threadsOfThisProcess();
    server = std::make_unique<app::GameServer>(app::GameServer::choose({}, dir / "data"));
    ASSERT_TRUE(server->builtIn());
    EXPECT_EQ(threadsOfThisProcess() - before, 3);
}

TEST_F(GameProgram, UsesAnotherServerOrNone) {
    app::Options other;
    // The address is from a range reserved for documentation, so no real server answers there; the
    // test looks only at the domain the game was given.
    other.serverUrl = "http://192.0.2.1:81";
    EXPECT_EQ(start(other).domain, "192.0.2.1:81");
    EXPECT_FALSE(server->builtIn());
    // Without this, the assignments in start would destroy the old server and device while the old
    // game still ran on them.
    TearDown();
    app::Options none;
    none.noServer = true;
    EXPECT_EQ(start(none).domain, "");
}

TEST_F(GameProgram, AnswersTheDriverFromTheRoot) {
    start(withoutServer());
    EXPECT_EQ(game->sceneName(), "");
    EXPECT_EQ(game->popupName(), "");
    EXPECT_EQ(game->storeValue("ini"), "1");
    // An unknown key gives no value at all, which keeps it apart from a key stored with an empty
    // one.
    EXPECT_EQ(game->storeValue("noSuchKey"), std::nullopt);
    nlohmann::json state = game->state();
    EXPECT_EQ(state["scene"], "");
    EXPECT_TRUE(state["store"].contains("op"));
    // The start-up ends by changing to the title, which no frame has run yet.
    EXPECT_EQ(state["changing"], true);
}

TEST_F(GameProgram, NamesThePopupOpenOnTheGameScreen) {
    Main& root = start(withoutServer());
    // Requested before any frame has run, so it replaces the start-up's waiting change to the
    // title.
    root.sceneController->toScene(SceneKind::named(GameScene::SCENE_NAME));
    for (int i = 0; i < 400 && game->popupName().empty(); ++i) device->tick();
    EXPECT_EQ(game->popupName(), "QuistionPop") << "the question opens after the room's start animation";
    EXPECT_EQ(game->state()["popup"], "QuistionPop");
}

class DriverScript : public ::testing::TestWithParam<const char*> {};

// The start-up scripts of the end-to-end runs, in process, against the game's own scenes.
TEST_P(DriverScript, PassesOnAFreshDataFolder) {
    TempDir dir{"script"};
    // The locals are destroyed in reverse: the game, then the device, then the folder both write
    // to. Keep the declarations in this order.
    platform::HeadlessPlatform device({.dataDir = dir / "data"});
    MainSetup setup;
    setup.domain.clear();
    // The real scenes are registered, so the scripts meet the screens the program shows.
    setup.registerScenes = registGameScenes;
    app::RunningGame game(device.services(), setup);
    std::ifstream script(std::string(KABEMI_E2E_SCRIPTS) + "/" + GetParam());
    ASSERT_TRUE(script);
    std::ostringstream errors;
    EXPECT_EQ(platform::ScriptDriver(device, &game).run(script, GetParam(), errors), 0) << errors.str();
}

// The test's name is the file name up to the dot, so "startup.txt" becomes "startup"; googletest
// does not accept a dot in a parameter name.
INSTANTIATE_TEST_SUITE_P(Scripts, DriverScript, ::testing::Values("startup.txt", "title.txt"), [](const auto& info) {
    std::string name = info.param;
    return name.substr(0, name.find('.'));
});

}  // namespace
