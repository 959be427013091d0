/*
 * Checks what AdManager does for its banners as a group: the address and size each kind gets, the
 * gate read by sinsaCheck, and the hiding, ending and return of views around suspension and video.
 * Banners are made through the add methods, started, and ticked until their page is accepted or
 * refused. A view's y tells whether it shows: 1020 is the footer's place on a display 1120 high,
 * and -2000 is where a hidden view is parked.
 */
#include "AdsFixture.h"

#include "platform/web/WebView.h"
#include "system/ads/Ad.h"

namespace {

struct Banner {
    const char* name;
    std::function<Ad*(AdManager&)> make;
    const char* query;  // after the shared keys "?app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640"
    const char* suffix;
    int width, height;
};

// Each case makes one kind of banner and compares the whole address, so the order of the query
// keys counts too.
class PageAddressTest : public AdsTest, public ::testing::WithParamInterface<Banner> {};

TEST_P(PageAddressTest, CarriesTheSharedKeysThePageKeysAndTheSize) {
    const Banner& b = GetParam();
    Ad* ad = b.make(*ads_);
    EXPECT_EQ(ad->adUrl, ads_->domain + "/ad/kabemi/kabemi" + b.suffix +
                             "?app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640" + b.query + "&v_no=1.0.1&airVer=0");
    EXPECT_EQ(ad->url_width, b.width);
    EXPECT_EQ(ad->url_height, b.height);
    // The period is held in ten-second ticks, so 6 stands for sixty seconds.
    EXPECT_EQ(ad->reload_sec, 6);
    EXPECT_EQ(ads_->adArr.back().get(), ad);
}

// Heights follow the width in the page's proportions and are cut to whole points: a rectangle 540
// wide is 540 * 500 / 600 = 450 high, one of 601 comes to 500.8 and is expected as 500, and a
// native banner 100 wide is 100 * 180 / 300 = 60 high.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PageAddressTest,
    ::testing::Values(Banner{"Fotter", [](AdManager& m) { return m.addFotter(); }, "", "_fotter.php", 640, 100},
                      Banner{"Header", [](AdManager& m) { return m.addHeader(); }, "", "_header.php", 640, 100},
                      Banner{"Rectangle540", [](AdManager& m) { return m.addRectangle(540); }, "&width=540",
                             "_600_500.php", 540, 450},
                      Banner{"Rectangle601", [](AdManager& m) { return m.addRectangle(601); }, "&width=601",
                             "_600_500.php", 601, 500},
                      Banner{"NativeWide100", [](AdManager& m) { return m.addNativeWide(100); },
                             "&width=100&bgcolor=000000&textcolor=FFFFFF", "_300_180.php", 100, 60},
                      Banner{"InFeed", [](AdManager& m) { return m.addInFeed(); },
                             "&icon_width=100&all_width=420&bgcolor=FFFFFF&textcolor=000000", "_feed.php", 420, 100},
                      Banner{"Icon", [](AdManager& m) { return m.addIcon(80, "112233"); },
                             "&width=80&bgcolor=112233&icon_no=1", "_icon.php", 80, 80}),
    [](const auto& info) { return std::string(info.param.name); });

// Half of what the display has beyond 1120 is added below the stage, in whole points: 1137 leaves
// 17, half of that is 8, and the footer of height 100 starts at 1120 + 8 - 100 = 1028.
TEST_F(AdsTest, FooterStartsAtTheFootOfATallDisplay) {
    root_.displaynHeight = 1137;
    Ad* footer = ads_->addFotter();
    EXPECT_EQ(footer->adX, 0);
    EXPECT_EQ(footer->adY, 1120 + 17 / 2 - 100);
    EXPECT_EQ(footer->adW, 640);
    EXPECT_EQ(footer->adH, 100);
}

// The gate is shut until one page has been accepted. Ending the server then makes the reload fail,
// which marks the banner with ngFlg 1 but must not shut the gate again.
TEST_F(AdsTest, GateOpensOnTheFirstAcceptablePageAndStaysOpen) {
    Ad* footer = ads_->addFotter();
    EXPECT_FALSE(ads_->sinsaCheck());
    footer->_setDisplayFotter();
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return footer->is_conmplete(); }));
    EXPECT_TRUE(ads_->sinsaCheck());
    server_.reset();  // every later page fails
    footer->_reload();
    ASSERT_TRUE(runUntil([&] { return footer->ngFlg == 1; }));
    EXPECT_TRUE(ads_->sinsaCheck());
}

// Both pages are served with error titles, one in English and one in Japanese, so neither may
// count as an ad.
class ErrorPageServerTest : public AdsTest {
protected:
    ErrorPageServerTest()
        : AdsTest(
              "faults:\n  /ad/kabemi/kabemi_fotter.php: {error_title: 404 Not Found}\n"
              "  /ad/kabemi/kabemi_600_500.php: {error_title: ページが見つかりません}\n") {}
};

TEST_F(ErrorPageServerTest, GateNeverOpensOnErrorPages) {
    Ad* footer = ads_->addFotter();
    Ad* rectangle = ads_->addRectangle(540);
    rectangle->_set_position_old(50, 300, 540, 450);
    footer->_start();
    rectangle->_start();
    ASSERT_TRUE(runUntil([&] { return footer->ngFlg == 1 && rectangle->ngFlg == 1; }));
    // 25 seconds take in two ten-second ticks, at which failed pages are tried again; those tries
    // must not open the gate either.
    runSeconds(25);
    EXPECT_FALSE(ads_->sinsaCheck());
}

// Only the whole number that begins the last segment counts, so "32.0" gives 32. A descriptor
// without a namespace, an empty one and one whose quote is never closed all give 0.
TEST(AirVerTest, IsTheLastSegmentOfTheDescriptorsNamespace) {
    EXPECT_EQ(AdManager::readAirVer("<application xmlns=\"http://ns.adobe.com/air/application/32.0\">"), 32);
    EXPECT_EQ(AdManager::readAirVer("<?xml?>\n<application xmlns=\"http://ns.adobe.com/air/application/33\">"), 33);
    EXPECT_EQ(AdManager::readAirVer("<application>"), 0);
    EXPECT_EQ(AdManager::readAirVer(""), 0);
    EXPECT_EQ(AdManager::readAirVer("<application xmlns=\"broken"), 0);
}

TEST_F(AdsTest, VideoEndsTheBannersViewsAndBringsThemBackAfter) {
    Ad* footer = ads_->addFotter();
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    // fukki_no_ad makes the suspension end the views instead of parking them, and auto_active_ng
    // makes the fixture's resume return early, so only _videoEnd can bring the game back.
    ads_->_videoStart();
    EXPECT_EQ(ads_->fukki_no_ad, 1);
    EXPECT_EQ(ads_->auto_active_ng, 1);
    EXPECT_EQ(root_.chudanFlg, 1);
    EXPECT_EQ(footer->view(), nullptr);
    EXPECT_EQ(footer->ngFlg, 99);
    // The device coming back during the video does not resume the game.
    resume();
    EXPECT_EQ(root_.chudanFlg, 1);
    ads_->_videoEnd();
    EXPECT_EQ(ads_->auto_active_ng, 0);
    EXPECT_EQ(ads_->fukki_no_ad, 0);
    EXPECT_EQ(root_.chudanFlg, 0);
    // The view is a new one and has to load its page again before it takes the footer's place.
    ASSERT_NE(footer->view(), nullptr);
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    EXPECT_EQ(footer->view()->viewPort().y, 1020);
}

// A plain suspension keeps the view and only moves it, so activation shows it at once without
// waiting for a load. Stopping parks it as well, but also clears StartFlg.
TEST_F(AdsTest, SuspendAllHidesAndActiveAllShowsAgainInOrder) {
    Ad* footer = ads_->addFotter();
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    ads_->_adChudanAll();
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
    EXPECT_EQ(footer->chudanFlg, 1);
    ads_->_adActiveAll();
    EXPECT_EQ(footer->view()->viewPort().y, 1020);
    ads_->_adStopAll();
    EXPECT_EQ(footer->StartFlg, 0);
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
}

}  // namespace
