/*
 * Follows a single Ad through its life: loading a page, judging it by its title, reloading on a
 * ten-second timer, and being stopped, suspended, activated and tapped. Most tests take the footer
 * from the manager, start it and tick until an event or flag shows that the load has ended. The
 * events DISPLAY_OK, DISPLAY_NG and CLICK are counted by Sent, while the view's y shows whether
 * the page is visible. Server faults and block lists are handed to the fixture's constructor,
 * because the server starts there.
 */
#include "AdsFixture.h"

#include "FixedAnswers.h"
#include "platform/web/WebView.h"
#include "system/ads/AD_NG.h"
#include "system/ads/Ad.h"

namespace {

// Counts what a banner sends.
struct Sent {
    int ok = 0, ng = 0, click = 0;
    // The listener keeps a pointer to this Sent, so the banner must not send anything after it has
    // gone out of scope. The tests tick the platform only while it lives.
    void attach(Ad& ad) {
        ad.addEventListener([this](const std::string& type) {
            if (type == Ad::DISPLAY_OK)
                ++ok;
            else if (type == Ad::DISPLAY_NG)
                ++ng;
            else if (type == Ad::CLICK)
                ++click;
        });
    }
};

// One page title and whether a page bearing it may be shown.
struct TitleCase {
    const char* name;
    const char* title;
    bool accepted;
};

class TitleTest : public AdsTest, public ::testing::WithParamInterface<TitleCase> {};

// The verdict has to agree in three places: the banner's own state, the manager's gate and the
// position of the view. A refused page stays parked at -2000.
TEST_P(TitleTest, DecidesWhetherThePageIsShown) {
    web_test::FixedAnswers answers;
    answers.answer("/page",
                   std::string("<html><head><title>") + GetParam().title + "</title></head><body>ad</body></html>");
    Ad ad(root_, *ads_, answers.url("/page?app_id=142"), 60, 640, 100);
    ad._set_position_old(0, 1020, 640, 100);
    ad._start();
    // load_chu_flg is 1 while a page is loading and returns to 0 whether the page is accepted or
    // refused, so this wait serves both outcomes.
    ASSERT_TRUE(runUntil([&] { return ad.load_chu_flg == 0; }));
    EXPECT_EQ(ad.is_conmplete(), GetParam().accepted);
    EXPECT_EQ(ads_->sinsaCheck(), GetParam().accepted);
    EXPECT_EQ(ad.view()->viewPort().y, GetParam().accepted ? 1020 : -2000);
}

// An error mark is refused anywhere in the title, not only at its start. The match minds upper and
// lower case: "Not here" is refused, while "nothing wrong" passes. An empty title is refused as
// well.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(TitleCase{"Begins404", "404 Not Found", false}, TitleCase{"BeginsNot", "Not here", false},
                      TitleCase{"BeginsPageGa", "ページが見つかりません", false},
                      TitleCase{"Holds404", "広告 404 番", false}, TitleCase{"HoldsNot", "Page Not Found", false},
                      TitleCase{"HoldsPageGa", "この ページが ありません", false}, TitleCase{"Empty", "", false},
                      TitleCase{"Ordinary", "夜の謎解きシリーズ | footer ad", true},
                      TitleCase{"LowerCaseNot", "nothing wrong", true}),
    [](const auto& info) { return std::string(info.param.name); });

// 29 is the largest whole number below the limit. The constructor itself throws, so no banner
// comes into being.
TEST_F(AdsTest, ReloadPeriodUnderThirtySecondsIsRefused) {
    try {
        Ad ad(root_, *ads_, "http://127.0.0.1/x", 29, 640, 100);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AD ERROR:リロード秒数は30秒以上にしてください");
    }
}

// A position of y = -300 counts as having no place, so _start leaves both the started flag and the
// loading flag at 0.
TEST_F(AdsTest, BannerWithoutAPlaceIsNotStarted) {
    Ad* footer = ads_->addFotter();
    footer->_set_position_old(0, -300, 640, 100);
    footer->_start();
    EXPECT_EQ(footer->StartFlg, 0);
    EXPECT_EQ(footer->load_chu_flg, 0);
}

TEST_F(AdsTest, StartedBannerReloadsOnTheSixthTenSecondTick) {
    Ad* footer = ads_->addFotter();
    Sent sent;
    sent.attach(*footer);
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return sent.ok == 1; }));
    const std::string first = footer->adUrl_ram;
    // 55 seconds hold at most five full ticks after the page came, one short of the six that make
    // sixty seconds. The next 6 seconds bring the total to 61 and the sixth tick with them.
    runSeconds(55);
    EXPECT_EQ(sent.ok, 1);
    runSeconds(6);
    ASSERT_TRUE(runUntil([&] { return sent.ok == 2; }));
    EXPECT_TRUE(footer->is_start());
}

// Seventy seconds would be enough for a reload of a running banner. A stopped one sends no further
// DISPLAY_OK, and its finished page remains in the parked view.
TEST_F(AdsTest, StoppedBannerKeepsItsPageAndStaysHidden) {
    Ad* footer = ads_->addFotter();
    Sent sent;
    sent.attach(*footer);
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return sent.ok == 1; }));
    footer->_stop();
    runSeconds(70);
    EXPECT_EQ(sent.ok, 1);
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
    EXPECT_TRUE(footer->is_conmplete());
}

class FailingFooterTest : public AdsTest {
protected:
    FailingFooterTest() : AdsTest("faults:\n  /ad/kabemi/kabemi_fotter.php: {error_title: 404 Not Found}\n") {}
};

// A refused page does not wait for the sixth tick, and stopping does not end the tries: 31 seconds
// hold three ten-second ticks and so three more DISPLAY_NG. Compare the stopped banner above,
// whose page had been accepted.
TEST_F(FailingFooterTest, FailedPageIsTriedOnEveryTickEvenWhenStopped) {
    Ad* footer = ads_->addFotter();
    Sent sent;
    sent.attach(*footer);
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return footer->ngFlg == 1; }));
    footer->_stop();
    const int before = sent.ng;
    runSeconds(31);
    // The try begun by the last tick may still be loading, and its DISPLAY_NG has to arrive before
    // the count is compared.
    ASSERT_TRUE(runUntil([&] { return footer->load_chu_flg == 0; }));
    EXPECT_EQ(sent.ng - before, 3);
    EXPECT_FALSE(ads_->sinsaCheck());
}

// The delay of 30 seconds keeps the first load unfinished through the whole test.
class SlowFooterTest : public AdsTest {
protected:
    SlowFooterTest() : AdsTest("faults:\n  /ad/kabemi/kabemi_fotter.php: {delay_ms: 30000}\n") {}
};

// The clock is advanced without ticking, so nothing but the direct calls can reload. After 3
// seconds _reload leaves the running load alone, with the same start time and address; after 6 it
// has passed the five-second limit, drops that load and begins another, stamped 6000 ms later.
TEST_F(SlowFooterTest, ReloadWaitsFiveSecondsBeforeGivingUpALoad) {
    Ad* footer = ads_->addFotter();
    footer->_start();
    const std::string first = footer->adUrl_ram;
    const std::uint64_t began = footer->load_time;
    platform_.advance(3000);
    footer->_reload();
    EXPECT_EQ(footer->load_time, began);
    EXPECT_EQ(footer->adUrl_ram, first);
    platform_.advance(3000);
    footer->_reload();
    EXPECT_EQ(footer->load_time, began + 6000);
    EXPECT_EQ(footer->load_chu_flg, 1);
}

// fukki_no_ad chooses between two kinds of suspension. At 0 the view is parked and can be shown
// again at once; at 1 it is ended and also leaves the platform's list of views, so activation has
// to make and load a new one.
TEST_F(AdsTest, SuspendHidesOrEndsTheViewAndActivationBringsItBack) {
    Ad* footer = ads_->addFotter();
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    footer->_chudan();
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
    EXPECT_TRUE(footer->is_conmplete());
    footer->_onActive();
    EXPECT_EQ(footer->view()->viewPort().y, 1020);
    ads_->fukki_no_ad = 1;
    footer->_chudan();
    EXPECT_EQ(footer->view(), nullptr);
    EXPECT_EQ(platform_.web().views().size(), 0u);
    ads_->fukki_no_ad = 0;
    footer->_onActive();
    ASSERT_NE(footer->view(), nullptr);
    // A new view waits at -1000 while its page loads, apart from the -2000 of a hidden one, and
    // moves to 1020 once the page is accepted.
    EXPECT_EQ(footer->view()->viewPort().y, -1000);
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    EXPECT_EQ(footer->view()->viewPort().y, 1020);
}

TEST_F(AdsTest, TicksStandStillWhileTheGameIsSuspended) {
    Ad* footer = ads_->addFotter();
    Sent sent;
    sent.attach(*footer);
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return sent.ok == 1; }));
    suspend();
    runSeconds(70);
    resume();
    // Seventy suspended seconds would have held seven ticks, yet none stands in the count after
    // the resume.
    EXPECT_EQ(footer->timerCnt, 0);
    runSeconds(61);
    ASSERT_TRUE(runUntil([&] { return sent.ok >= 3; }));
}

// Where a tap on the footer's ad goes, by the block list the server sends.
struct TapCase {
    const char* name;
    const char* blockList;  // server configuration
    bool toBrowser;
};

class TapTest : public AdsTest, public ::testing::WithParamInterface<TapCase> {
protected:
    // The list has to reach the server before it starts, so the parameter is read in the
    // constructor; googletest has it ready by then.
    TapTest() : AdsTest(GetParam().blockList) {}
};

TEST_P(TapTest, GoesToTheBrowserOrStaysInside) {
    Ad* footer = ads_->addFotter();
    Sent sent;
    sent.attach(*footer);
    footer->_start();
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    platform_.tick();
    const std::string page = footer->view()->location();
    // The footer covers y 1020 to 1120, so this point lies on its ad. Sent to the browser, the tap
    // leaves the banner's page in place and counts as a click; kept inside, it moves the view to
    // the landing page and sends no CLICK.
    platform_.tap(30, 1050);
    if (GetParam().toBrowser) {
        ASSERT_EQ(platform_.browser().opened().size(), 1u);
        EXPECT_NE(platform_.browser().opened()[0].find("/ad/kabemi/landing.php?page=fotter"), std::string::npos);
        EXPECT_EQ(footer->view()->location(), page);
        EXPECT_EQ(sent.click, 1);
    } else {
        EXPECT_TRUE(platform_.browser().opened().empty());
        EXPECT_NE(footer->view()->location().find("/ad/kabemi/landing.php?page=fotter"), std::string::npos);
        EXPECT_EQ(sent.click, 0);
    }
}

// A link that matches an entry stays inside, and one that matches none goes to the browser. A list
// without entries is the exception and intercepts nothing. Blank entries neither match nor make
// the list count as empty, so the last case still goes to the browser.
INSTANTIATE_TEST_SUITE_P(
    BlockLists, TapTest,
    ::testing::Values(TapCase{"EmptyListInterceptsNothing", "block_list: []\n", false},
                      TapCase{"UnmatchedListSendsToTheBrowser", "", true},
                      TapCase{"MatchInTheQueryStaysInside", "block_list: [\"page=fotter\"]\n", false},
                      TapCase{"BlankEntriesAreSkipped", "block_list: [\"qqq\", \"  \", \"qqq2\"]\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
