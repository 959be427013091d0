/*
 * Starts the server first, points the root at its port, and then builds the AdManager on both. The
 * manager's two hooks lead back to suspend and resume, so a video started by a test suspends the
 * game through the same path as the device does.
 */
#include "AdsFixture.h"

#include "system/ads/AD_NG.h"

AdsTest::AdsTest(const std::string& serverConfig, const std::string& language, const std::string& device)
    : server_(std::make_unique<server_test::RunningServer>(serverConfig)),
      platform_({.device = device, .dataDir = dir_.path(), .language = language}) {
    root_.domain = "127.0.0.1:" + std::to_string(server_->server().port());
    ads_ = std::make_unique<AdManager>(root_, server_->server().baseUrl(), root_.appID, root_.appPrefix, root_.vNo);
    ads_->chudanGame = [this] { suspend(); };
    ads_->activeGame = [this] { resume(); };
}

// The manager goes first, while the root, platform and server it works with still exist.
AdsTest::~AdsTest() { ads_.reset(); }

// The last check after the loop counts a condition that the final tick brought about.
bool AdsTest::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        platform_.tick();
    }
    return done();
}

void AdsTest::runSeconds(double seconds) { platform_.ticks(static_cast<int>(seconds * 24)); }

void AdsTest::suspend() {
    if (root_.chudanFlg == 1) return;
    root_.chudanFlg = 1;
    ads_->_adChudanAll();
}

void AdsTest::resume() {
    // While a video holds auto_active_ng at 1, the game stays suspended.
    if (root_.chudanFlg == 0 || ads_->auto_active_ng == 1) return;
    root_.chudanFlg = 0;
    // Cleared before the banners are activated below.
    ads_->fukki_no_ad = 0;
    ads_->adNG->_fukki();
    ads_->_adActiveAll();
}
