#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Main.h"
#include "platform/HeadlessPlatform.h"
#include "server/ServerHarness.h"
#include "support/TempDir.h"
#include "system/ads/AdManager.h"

// The advertising as the root builds it, against the real server on a loopback port, on the
// headless platform. The root's suspend handling is played by two small hooks that do what it
// does for the ads: suspend sets chudanFlg and suspends the banners; resume clears it, clears
// fukki_no_ad, resumes the block-list fetch and re-activates the banners.
class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(const std::string& serverConfig = {}, const std::string& language = "ja",
                     const std::string& device = "desktop");
    ~AdsTest() override;

    // Ticks until `done` holds or `limit` ticks have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, int limit = 480);
    // Runs `seconds` of frames on the virtual clock (timers fire in their places).
    void runSeconds(double seconds);
    void suspend();
    void resume();

    std::unique_ptr<server_test::RunningServer> server_;
    TempDir dir_{"ads"};
    platform::HeadlessPlatform platform_;
    Main root_{platform_.services()};
    std::unique_ptr<AdManager> ads_;
};
