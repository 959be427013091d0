/*
 * Drives the full-screen house ad and the app wall as they open over a running footer, and checks
 * that the footer's view is parked while they cover it and returns when they close. Each test
 * starts a panel through the manager and ticks until its stat reaches 2 for a shown page or 9 for
 * a failed one. Panels belong to the manager: closing one by its button only hides it, while
 * stopping it, a video or an interstitial discards it, and the next start makes a new one.
 */
#include "AdsFixture.h"
#include "FixedAnswers.h"

#include "Appjisha.h"
#include "Zengamen.h"
#include "common/AdAppJisha.h"
#include "common/AdZengamen.h"
#include "lib/InterAdMC.h"
#include "platform/web/WebView.h"
#include "runtime/library/Library.h"
#include "system/ads/Ad.h"

namespace {

// The house ads as the root sets them up, with the footer showing.
class HouseAdsTest : public AdsTest {
protected:
    explicit HouseAdsTest(const std::string& config = {}, const std::string& device = "desktop")
        : AdsTest(config, "ja", device) {
        // The shared library outlives the single test, so the installed symbols are loaded only
        // when an earlier test in the process has not done so.
        if (!rt::Library::shared().has("Zengamen")) rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR);
        ads_->useJishaZengamen();
        auto& library = rt::Library::shared();
        ads_->useJishaWall(library.create("JishaHikei"), library.create("JishaCloseBtn"), library.create("JishaTitle"));
        // The footer is only started here; tests that look at its position must first wait for
        // is_start.
        footer_ = ads_->addFotter();
        footer_->_start();
    }

    Ad* footer_;
};

TEST_F(HouseAdsTest, FullScreenAdShowsItsPageCoversTheBannersAndClosesByItsButton) {
    ASSERT_TRUE(runUntil([&] { return footer_->is_start(); }));
    ads_->_start_jishaZengamen();
    EXPECT_EQ(ads_->zengamenCnt, 1);
    EXPECT_TRUE(ads_->_is_disp_jishaZengamen());
    EXPECT_EQ(footer_->view()->viewPort().y, -2000);
    // The reference holds only until the manager lets go of the panel, so it is not used after
    // _stop_jishaZengamen below.
    Zengamen& panel = *ads_->jishaZengamen;
    ASSERT_TRUE(runUntil([&] { return panel.stat == 2; }, 60));
    EXPECT_TRUE(panel.getChildByName("ad_waku")->visible());
    EXPECT_FALSE(panel.getChildByName("loading")->visible());
    // The page of 300 by 250 is enlarged 1.6 times to 480 by 400 and centred across the stage:
    // (640 - 480) / 2 = 80.
    EXPECT_EQ(panel.adZengamen->view()->viewPort(), (rt::Rectangle{80, 431, 480, 400}));
    // A banner started now stays covered.
    footer_->_start();
    EXPECT_EQ(footer_->view()->viewPort().y, -2000);
    // The close button lies above the page, whose view begins at y 431.
    platform_.tap(572, 383);
    EXPECT_FALSE(ads_->_is_disp_jishaZengamen());
    EXPECT_EQ(footer_->view()->viewPort().y, 1020);
    // Taken off the root; the ad manager makes a new one at the next start.
    ads_->_stop_jishaZengamen();
    EXPECT_EQ(ads_->jishaZengamen, nullptr);
    ads_->_start_jishaZengamen();
    EXPECT_EQ(ads_->zengamenCnt, 2);
    EXPECT_NE(ads_->jishaZengamen, nullptr);
}

TEST_F(HouseAdsTest, TapOnTheHouseAdOpensTheBrowserAndKeepsThePage) {
    ads_->_start_jishaZengamen();
    Zengamen& panel = *ads_->jishaZengamen;
    ASSERT_TRUE(runUntil([&] { return panel.stat == 2; }, 60));
    const std::string page = panel.adZengamen->view()->location();
    // This point is inside the page's view, which spans x 80 to 560 and y 431 to 831.
    platform_.tap(120, 470);
    ASSERT_EQ(platform_.browser().opened().size(), 1u);
    EXPECT_NE(platform_.browser().opened()[0].find("landing.php?page=house"), std::string::npos);
    EXPECT_EQ(panel.adZengamen->view()->location(), page);
}

TEST_F(HouseAdsTest, LinksToTheOutsideAdNetworkStayInsideThePage) {
    web_test::FixedAnswers answers;
    answers.answer("/app_cm/300x250_disp_ver2.php",
                   "<html><title>house</title><body style='margin:0'>"
                   "<a href='http://other.invalid/app' style='display:block;height:100px'>other</a>"
                   "<a href='http://ad.nend.net/click?id=1' style='display:block;height:100px'>outside</a></body></html>");
    // The panel is discarded before the domain changes, so that the next start makes one that
    // loads from the fixed answers.
    ads_->_stop_jishaZengamen();
    ads_->domain = answers.url("");
    ads_->_start_jishaZengamen();
    Zengamen& panel = *ads_->jishaZengamen;
    ASSERT_TRUE(runUntil([&] { return panel.stat == 2; }, 60));
    // The 300-wide page fills the 480-wide view: its first link covers the view's top 160 points.
    platform_.tap(200, 500);
    EXPECT_EQ(platform_.browser().opened(), std::vector<std::string>{"http://other.invalid/app"});
    // The second link covers the next 160 points, from y 591 to 751. The browser's count stays at
    // 1, and the view itself follows the link.
    platform_.tap(200, 650);
    EXPECT_EQ(platform_.browser().opened().size(), 1u);
    EXPECT_EQ(panel.adZengamen->view()->location(), "http://ad.nend.net/click?id=1");
}

class SlowHouseAdTest : public HouseAdsTest {
protected:
    SlowHouseAdTest() : HouseAdsTest("faults:\n  /app_cm/300x250_disp_ver2.php: {delay_ms: 4000}\n") {}
};

// The server answers after 4 seconds, one more than the panel waits. 3.1 seconds come to 74 whole
// ticks, two more than three seconds need; by then the panel is off the display list and the
// footer is back.
TEST_F(SlowHouseAdTest, PageSlowerThanThreeSecondsIsNeverShown) {
    ASSERT_TRUE(runUntil([&] { return footer_->is_start(); }));
    ads_->_start_jishaZengamen();
    Zengamen& panel = *ads_->jishaZengamen;
    runSeconds(3.1);
    EXPECT_NE(panel.stat, 2);
    EXPECT_EQ(panel.parent(), nullptr);
    EXPECT_FALSE(ads_->_is_disp_jishaZengamen());
    EXPECT_EQ(footer_->view()->viewPort().y, 1020);
}

class FailingHouseAdTest : public HouseAdsTest {
protected:
    FailingHouseAdTest() : HouseAdsTest("faults:\n  /app_cm/300x250_disp_ver2.php: {error_title: 404 Not Found}\n") {}
};

// A refused page sets stat to 9 and parks the panel at x -3000. The panel object is still there,
// which is why it can be started once more at the end.
TEST_F(FailingHouseAdTest, FailedPageClosesThePanelAndTheBannersComeBack) {
    ASSERT_TRUE(runUntil([&] { return footer_->is_start(); }));
    ads_->_start_jishaZengamen();
    Zengamen& panel = *ads_->jishaZengamen;
    ASSERT_TRUE(runUntil([&] { return panel.stat == 9; }, 60));
    EXPECT_EQ(panel.x(), -3000);
    EXPECT_FALSE(ads_->_is_disp_jishaZengamen());
    EXPECT_EQ(footer_->view()->viewPort().y, 1020);
    // The same panel shown again after its failure stays parked and loads nothing.
    panel._start();
    EXPECT_EQ(panel.x(), -3000);
}

TEST_F(HouseAdsTest, AppWallOpensOverTheGameAndAVideoDiscardsIt) {
    ASSERT_TRUE(runUntil([&] { return footer_->is_start(); }));
    ads_->_start_jishaWall();
    ASSERT_NE(ads_->jishaWall, nullptr);
    Appjisha& wall = *ads_->jishaWall;
    EXPECT_TRUE(ads_->_is_disp_jishaWall());
    EXPECT_EQ(footer_->view()->viewPort().y, -2000);
    ASSERT_TRUE(runUntil([&] { return wall.stat == 2; }, 60));
    // The wall's page keeps 10 points free on either side and 120 of the height: 640 - 20 = 620
    // and 1120 - 120 = 1000. The address asks for the same size.
    EXPECT_EQ(wall.adZengamen->view()->viewPort(), (rt::Rectangle{10, 110, 620, 1000}));
    EXPECT_EQ(wall.adUrl, ads_->domain + "/prof/index_ver3.php?app_id=142&v_no=1.0.1&width=620&height=1000&airVer=0");
    platform_.tap(592, 52);
    EXPECT_FALSE(ads_->_is_disp_jishaWall());
    // Closing by the button parks the wall but keeps it with the manager. The video further down
    // discards it, after which the reference must not be used.
    EXPECT_EQ(wall.x(), -3000);
    EXPECT_EQ(footer_->view()->viewPort().y, 1020);
    ads_->_start_jishaWall();
    ads_->_videoStart();
    EXPECT_EQ(ads_->jishaWall, nullptr);
    ads_->_videoEnd();
    ads_->_start_jishaWall();
    ASSERT_NE(ads_->jishaWall, nullptr);
    EXPECT_TRUE(ads_->_is_disp_jishaWall());
}

// The interstitial is started only after its own ad has loaded. Starting it does not just cover
// the house ad: the panel is taken down and the manager's pointer emptied.
TEST_F(HouseAdsTest, InterstitialStopsTheHouseAds) {
    ASSERT_TRUE(runUntil([&] { return ads_->sinsaCheck(); }));
    ads_->useInterAdMC();
    ASSERT_TRUE(runUntil([&] { return ads_->interAdMC->is_ad_conmplete(); }));
    ads_->_start_jishaZengamen();
    ASSERT_TRUE(ads_->_start_interAdMC());
    EXPECT_FALSE(ads_->_is_disp_jishaZengamen());
    EXPECT_EQ(ads_->jishaZengamen, nullptr);
}

class TallWallTest : public HouseAdsTest {
protected:
    // The ios device has a display higher than 1280 points, which the desktop one of the other
    // tests has not.
    TallWallTest() : HouseAdsTest({}, "ios") {}
};

TEST_F(TallWallTest, DisplayTallerThan1280IsTakenAs1280) {
    ads_->_start_jishaWall();
    Appjisha& wall = *ads_->jishaWall;
    EXPECT_EQ(wall.displaynHeight, 1280);
    // The page's height is reckoned from the limited value, 1280 - 120 = 1160, both in the address
    // and in the view.
    EXPECT_EQ(wall.adUrl, ads_->domain + "/prof/index_ver3.php?app_id=142&v_no=1.0.1&width=620&height=1160&airVer=0");
    ASSERT_TRUE(runUntil([&] { return wall.stat == 2; }, 60));
    const rt::Rectangle area = wall.adZengamen->view()->viewPort();
    EXPECT_EQ(area.width, wall.displayWidth - 20);
    EXPECT_EQ(area.height, 1160);
}

}  // namespace
