/*
 * Checks the one-time install report, sent either by a MyDB directly or by the game's own
 * start-up, counted by a LoopbackServer and remembered in the data of the root's `so`. The direct
 * tests leave the game on its default refusing domain and pass the server's host to _install, so
 * the counts and the stored value come from that MyDB alone. Requests move on while the device
 * ticks; install_chu is 1 while one is under way and 0 once it has ended, whether or not it
 * succeeded.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "system/services/MyDB.h"
#include "system/store/MySqlLite.h"

namespace {

int installed(Main& root) { return root.so->data["install"].toInt(); }
// Reads the flushed value, not the one in memory, so a mark that was set but not written out would
// not pass.
int flushedInstall(Main& root) { return root.so->flushedValue("install").toInt(); }

TEST(InstallReport, TwoCallsInARowSendOneReport) {
    LoopbackServer server;
    GameOnDevice game{"android"};
    MyDB db(game.device().services());
    db._install(server.host(), "kabemi", *game.root().so, 2);
    db._install(server.host(), "kabemi", *game.root().so, 2);  // under way: no second request
    EXPECT_EQ(db.install_chu, 1);
    ASSERT_TRUE(game.tickUntil([&] { return installed(game.root()) == 1; }));
    EXPECT_EQ(flushedInstall(game.root()), 1);
    EXPECT_EQ(db.install_chu, 0);
    nlohmann::json installs = server.stats()["installs"];
    EXPECT_EQ(installs["total"], 1);
    EXPECT_EQ(installs["other"], 1);
}

struct StartCase {
    const char* profile;
    const char* installKind;
    long long pushRegistrations;
};

class FirstStart : public ::testing::TestWithParam<StartCase> {};

// The game's own start-up against the server: one install report for the device (and the push
// registration on iOS, once the title screen has started); a second start adds none.
TEST_P(FirstStart, ReportsTheDeviceOnceAndASecondStartAddsNothing) {
    LoopbackServer server;
    GameOnDevice game{GetParam().profile, server.host(), true};
    ASSERT_TRUE(game.tickUntil([&] { return installed(game.root()) == 1; }));
    auto pushes = [&] { return server.stats()["push_registrations"]["total"].get<long long>(); };
    // For an expected count of 0 this holds at the first check and no tick runs; for ios it waits
    // up to 120 ticks for the one registration. The result is left to the comparison of counts
    // below.
    game.tickUntil([&] { return pushes() == GetParam().pushRegistrations; }, 120);
    // The data folder stays the same, so the second start finds the stored install value; the
    // server runs on, and its counts cover both starts.
    game.restart();
    game.device().ticks(120);
    nlohmann::json stats = server.stats();
    EXPECT_EQ(stats["installs"]["total"], 1);
    EXPECT_EQ(stats["installs"][GetParam().installKind], 1);
    EXPECT_EQ(stats["push_registrations"]["total"], GetParam().pushRegistrations);
}

INSTANTIATE_TEST_SUITE_P(Profiles, FirstStart,
                         ::testing::Values(StartCase{"desktop", "other", 0}, StartCase{"android", "other", 0},
                                           StartCase{"ios", "ios", 1}),
                         [](const auto& info) { return std::string(info.param.profile); });

struct Failure {
    const char* name;
    const char* faults;  // the server's fault switches for the report's path
    bool reported;
};

class InstallAnswers : public ::testing::TestWithParam<Failure> {};

TEST_P(InstallAnswers, OnlyAnAnswerCountsAsReported) {
    // With "{empty: true}" this gives a two-line YAML text that maps the report's path to its
    // fault; the indent puts the path under "faults".
    LoopbackServer server(std::string("faults:\n  /install/kabemi_install.php: ") + GetParam().faults + "\n");
    GameOnDevice game{"desktop"};
    MyDB db(game.device().services());
    db._install(server.host(), "kabemi", *game.root().so, 2);
    // The attempt ends one way or the other within its three seconds (72 frames).
    game.tickUntil([&] { return db.install_chu == 0; }, 100);
    EXPECT_EQ(db.install_chu, 0);
    EXPECT_EQ(installed(game.root()), GetParam().reported ? 1 : 0);
}

// An empty body counts as reported, while an error status or a broken transfer does not. The 4000
// ms delay lies beyond the three seconds an attempt is given.
INSTANTIATE_TEST_SUITE_P(Faults, InstallAnswers,
                         ::testing::Values(Failure{"emptyBody", "{empty: true}", true},
                                           Failure{"errorStatus", "{error_title: 500 Internal Server Error}", false},
                                           Failure{"cutShort", "{close_early: true}", false},
                                           Failure{"slowerThanThreeSeconds", "{delay_ms: 4000}", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallReport, ANetworkErrorLeavesItForTheNextStart) {
    std::string host = refusingHost();
    GameOnDevice game{"desktop"};
    MyDB db(game.device().services());
    db._install(host, "kabemi", *game.root().so, 2);
    game.tickUntil([&] { return db.install_chu == 0; }, 100);
    EXPECT_EQ(installed(game.root()), 0);
    // The next attempt is a new one and may succeed.
    LoopbackServer server;
    db._install(server.host(), "kabemi", *game.root().so, 2);
    EXPECT_TRUE(game.tickUntil([&] { return installed(game.root()) == 1; }));
}

TEST(InstallReport, AReporterThatGoesAwayMidRequestCallsNothingBack) {
    LoopbackServer server("faults:\n  /install/kabemi_install.php: {delay_ms: 500}\n");
    GameOnDevice game{"desktop"};
    {
        // The block ends the reporter's life after one tick, while the server still holds its
        // answer back for 500 ms. The 30 ticks that follow amount to 1.25 s at 24 frames a second,
        // time enough for a late callback to show in the root's data.
        MyDB db(game.device().services());
        db._install(server.host(), "kabemi", *game.root().so, 2);
        game.device().tick();
    }
    game.device().ticks(30);
    EXPECT_EQ(installed(game.root()), 0);
}

}  // namespace
