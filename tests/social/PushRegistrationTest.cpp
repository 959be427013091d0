/*
 * Checks the iOS push registration: PushRegistrarIOS takes its environment from the packaging
 * descriptor, subscribes to remote notifications and reports the device token to the push server.
 * environmentOf is tested on plain texts; the other tests work on a headless device and look at
 * the subscription count, the server's counts or the registrar's own state. The subscription is
 * made within _regist itself, while the report arrives as the device ticks.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "system/services/PushRegistrarIOS.h"

namespace {

struct Descriptor {
    const char* name;
    const char* text;
    std::optional<std::string> environment;
};

class Environments : public ::testing::TestWithParam<Descriptor> {};

TEST_P(Environments, AreReadFromTheEntitlementsLeavingOutCommentedChoices) {
    EXPECT_EQ(PushRegistrarIOS::environmentOf(GetParam().text), GetParam().environment);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, Environments,
    ::testing::Values(
        Descriptor{"production", "<x>\n  <string>production</string>\n</x>", "production"},
        Descriptor{"development", "<x><string>development</string></x>", "development"},
        Descriptor{"productionOnlyInAComment",
                   "<x><!-- <string>production</string> --><string>development</string></x>", "development"},
        Descriptor{"developmentCommentedOut",
                   "<x><string>production</string><!--<string>development</string>--></x>", "production"},
        Descriptor{"blanksAndIdeographicSpaces", "<x>\t<string>\u3000production </string></x>", "production"},
        Descriptor{"productionAtTheVeryStart", "<string>production</string>", std::nullopt},
        Descriptor{"neither", "<x><string>staging</string></x>", std::nullopt},
        Descriptor{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Held by shared_ptr because a registrar may have to outlive its caller's reference while it waits
// for the token.
std::shared_ptr<PushRegistrarIOS> registrarOn(GameOnDevice& game, const std::string& host) {
    return std::make_shared<PushRegistrarIOS>(game.device().services(), "vx-kabemi", "1", host);
}

long long registrations(const LoopbackServer& server) {
    return server.stats()["push_registrations"]["total"].get<long long>();
}

TEST(PushRegistration, TheDeviceTokenReachesThePushServerEvenWhenNobodyKeepsTheRegistrar) {
    LoopbackServer server;
    GameOnDevice game{"ios", server.host()};
    // The temporary pointer is gone after this statement, so the registration arrives only if the
    // pending request itself keeps the registrar alive.
    registrarOn(game, server.host())->_regist();
    ASSERT_TRUE(game.tickUntil([&] { return registrations(server) == 1; }));
    EXPECT_EQ(game.device().notifications().subscriptions(), 1);
    EXPECT_EQ(server.stats()["push_registrations"]["devices"], 1);
}

TEST(PushRegistration, TheShippedDescriptorIsProduction) {
    GameOnDevice game{"ios"};
    EXPECT_EQ(registrarOn(game, "127.0.0.1:9")->apn_div(), "production");
}

TEST(PushRegistration, ASecondCallWithinAMinuteSubscribesOnce) {
    GameOnDevice game{"ios", refusingHost()};
    auto registrar = registrarOn(game, refusingHost());
    registrar->_regist();
    // 59 s after the first call is still within the minute; 2 s more make 61 s, and the third call
    // subscribes again. The ignored call must not restart the minute, or the third, just 2 s after
    // it, would be ignored too.
    game.device().advance(59'000);
    registrar->_regist();
    EXPECT_EQ(game.device().notifications().subscriptions(), 1);
    game.device().advance(2'000);
    registrar->_regist();
    EXPECT_EQ(game.device().notifications().subscriptions(), 2);
}

TEST(PushRegistration, DevicesWithoutRemoteNotificationsSubscribeToNothing) {
    GameOnDevice game{"desktop"};
    auto registrar = registrarOn(game, "127.0.0.1:9");
    registrar->_regist();
    game.device().ticks(5);
    EXPECT_EQ(game.device().notifications().subscriptions(), 0);
    EXPECT_EQ(registrar.use_count(), 1);  // nothing keeps it waiting for a token
}

TEST(PushRegistration, ADescriptorWithoutEnvironmentLeavesTheRegistrarInactive) {
    GameOnDevice game{"ios"};
    // Replaced before the registrar is built, so the text is in place whenever it is read. With no
    // environment in it, _regist neither subscribes nor sets regDate.
    game.device().device().packagingDescriptor = "<application/>";
    auto registrar = registrarOn(game, "127.0.0.1:9");
    registrar->_regist();
    EXPECT_EQ(game.device().notifications().subscriptions(), 0);
    EXPECT_EQ(registrar->regDate, 0);
}

TEST(PushRegistration, IncomingNotificationsChangeNothing) {
    LoopbackServer server;
    GameOnDevice game{"ios", server.host()};
    registrarOn(game, server.host())->_regist();
    // Comes in right after the subscription, before a tick has run; the registration must still
    // reach the server, and as a single one.
    game.device().notifications().receive(R"({"aps":{"alert":"新しい部屋"}})");
    game.device().ticks(3);
    EXPECT_TRUE(game.tickUntil([&] { return registrations(server) == 1; }, 120));
}

}  // namespace
