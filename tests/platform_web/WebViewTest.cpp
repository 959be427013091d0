/*
 * Tests web views on a headless platform, from the loading of a page to the pixels on the stage.
 * Pages come from a running application server, plain or configured with faults, or from
 * FixedAnswers where the content must be odd. A test starts a load with loadUrl, ticks the
 * platform until the view's callbacks have filled a Reports, and then checks those reports, the
 * view's title and location, or colours in a screenshot. Taps go in through the platform at stage
 * points, not through the view.
 */
#include "WebFixture.h"

#include "platform/ScriptDriver.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "server/ServerHarness.h"

#include <algorithm>
#include <vector>

namespace web_test {
namespace {

// The xram picks the creative, one in turn.
std::string footerPath(const std::string& adId = "test", int xram = 1) {
    return "/ad/kabemi/kabemi_fotter.php?app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640&v_no=1.0.1&airVer=0&xram=" +
           std::to_string(xram) + "&ad_id=" + adId;
}

// The server outlives the platform, so that stopping it never waits on a kept-alive connection.
struct WithServer {
    server_test::RunningServer server_;
};

// The order of the bases matters: WithServer comes first, so it is built before the platform and
// destroyed after it.
class AdPageTest : public WithServer, public WebViewTest {
protected:
    // Stands before view_, because open ties the view's callbacks to it.
    Reports reports_;
    std::shared_ptr<platform::WebView> view_ = open(reports_);

    // Waits for the count to grow, not merely to be above zero, so that one view can load several
    // pages in a test. An error also ends the wait, and the second assertion then fails at once
    // instead of after all the ticks.
    void loadFooter(int xram = 1) {
        const int before = reports_.completed;
        view_->loadUrl(server_.server().baseUrl() + footerPath("test", xram));
        ASSERT_TRUE(runUntil([&] { return reports_.completed > before || !reports_.errors.empty(); }));
        ASSERT_EQ(reports_.completed, before + 1);
    }
};

// The rows and columns a banner's ink covers.
struct InkBox {
    // Starts inside out, so the first point added sets all four sides: adding (5, 7) gives left
    // and right 5, top and bottom 7.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;

    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

TEST_F(AdPageTest, FooterPageLoadsWithItsTitleAndIsDrawnWithItsPicture) {
    loadFooter();
    EXPECT_EQ(view_->title(), "ねこカフェ物語 | footer ad");
    EXPECT_EQ(view_->location(), server_.server().baseUrl() + footerPath());
    EXPECT_TRUE(reports_.errors.empty());
    // The creative's emblem (accent colour) at the left, its background elsewhere.
    EXPECT_EQ(pixelAt(15, 1070), 0xE07A5Fu);
    EXPECT_EQ(pixelAt(630, 1115), 0xFCE9D8u);
}

// A window shows the views again only when what they show changed: a page arriving, its picture,
// a move; a tick or a drawing changes nothing.
TEST_F(AdPageTest, TheLayerCountsWhatChangesTheViewsAndNothingElse) {
    platform::WebLayer& web = platform_.web();
    std::uint64_t before = web.changes();
    loadFooter();
    const std::uint64_t loaded = web.changes();
    // A load may count several changes (the page, its picture), so growth is enough here; the
    // steps below are counted exactly.
    EXPECT_GT(loaded, before);
    platform_.ticks(24);
    pixelAt(10, 1030);  // a screenshot draws the views
    EXPECT_EQ(web.changes(), loaded);
    // This is the rectangle open gave the view by default, so nothing moves.
    view_->setViewPort({0, 1020, 640, 100});
    EXPECT_EQ(web.changes(), loaded) << "the same place";
    view_->setViewPort({0, 900, 640, 100});
    EXPECT_EQ(web.changes(), loaded + 1);
    view_->release();
    EXPECT_EQ(web.changes(), loaded + 2);
}

// The footer banner is 640 x 100: every creative's picture stands at its left, the title and
// text to the right of it, and no ink reaches the banner's edge, where it would be cut off.
TEST_F(AdPageTest, FooterPageHasThePictureLeftAndTheTextBesideItWithinTheBanner) {
    constexpr int kTop = 1020;
    constexpr int kWidth = 640;
    constexpr int kHeight = 100;
    constexpr int kEdge = 2;
    for (int xram = 0; xram < 3; ++xram) {  // the default configuration's three creatives in turn
        SCOPED_TRACE("xram " + std::to_string(xram));
        loadFooter(xram);
        const auto shot = screenshot();
        // The top right corner stands for the background, so a creative must leave it free. A
        // pixel that differs from it at all is ink, the soft edges of letters included.
        const std::uint32_t background = shot->pixel(kWidth - 1, kTop);
        std::vector<bool> inked(kWidth);
        int atTheEdge = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (shot->pixel(x, kTop + y) == background) continue;
                inked[x] = true;
                // With an edge of 2 these are columns 0, 1, 638 and 639 and rows 0, 1, 98 and 99.
                if (x < kEdge || y < kEdge || x >= kWidth - kEdge || y >= kHeight - kEdge) ++atTheEdge;
            }
        }
        EXPECT_EQ(atTheEdge, 0) << "ink cut off at the banner's edge";
        // The picture is the first run of inked columns; the text starts after a gap.
        const auto pictureFrom = std::find(inked.begin(), inked.end(), true);
        const auto pictureTo = std::find(pictureFrom, inked.end(), false);
        const auto textFrom = std::find(pictureTo, inked.end(), true);
        EXPECT_LT(pictureFrom - inked.begin(), 40) << "the picture stands at the left";
        EXPECT_GE(pictureTo - pictureFrom, 50) << "the picture keeps its size";
        // Fatal, because without text its box would stay inside out and the middle taken below
        // would mean nothing.
        ASSERT_NE(textFrom, inked.end()) << "no text right of the picture";
        EXPECT_GE(textFrom - pictureTo, 4) << "the text touches the picture";
        // This takes a second pass over the banner, as the column that parts picture from text is
        // known only once all rows have been scanned.
        InkBox picture, text;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (shot->pixel(x, kTop + y) == background) continue;
                (x < pictureTo - inked.begin() ? picture : text).add(x, y);
            }
        }
        // Text inked from row 20 to row 71 has its middle at 45, which must lie strictly between
        // the picture's first and last inked rows.
        const int textMiddle = (text.top + text.bottom) / 2;
        EXPECT_TRUE(textMiddle > picture.top && textMiddle < picture.bottom) << "the text is not beside the picture";
    }
}

TEST_F(AdPageTest, MovedOffScreenTheViewIsNotDrawnNorTapped) {
    loadFooter();
    // The two points used below are ones where other tests find the emblem and hit the link, so a
    // different outcome here comes from the move.
    view_->setViewPort({0, -2000, 640, 100});
    EXPECT_NE(pixelAt(15, 1070), 0xE07A5Fu);
    platform_.tap(30, 1050);
    EXPECT_TRUE(reports_.changes.empty());
}

TEST_F(AdPageTest, TheDriverFindsAControlUnderTheBannerCovered) {
    auto control = [&](const char* name, double y) {
        auto c = std::make_shared<rt::Sprite>();
        c->setName(name);
        c->graphics().beginFill(0x00FF00);
        c->graphics().drawRect(20, y, 200, 60);
        platform_.stage().addChild(c);
    };
    // The view begins at y 1020. The first control spans 950 to 1010 and stops 10 short of it; the
    // second spans 990 to 1050 and reaches 30 into it.
    control("above", 950);
    control("under", 990);
    platform::ScriptDriver driver(platform_, nullptr);
    // execute gives nullopt when the expectation holds and the failure's text when it does not.
    // The view is already in place here, but without a page it must not count as a cover.
    EXPECT_EQ(driver.execute("expect @under uncovered"), std::nullopt) << "no page has loaded yet";

    loadFooter();
    EXPECT_EQ(driver.execute("expect @above uncovered"), std::nullopt);
    EXPECT_EQ(driver.execute("expect @under inside"), std::nullopt);
    EXPECT_EQ(driver.execute("expect @under uncovered"),
              "expected @under uncovered, but a web view showing a page at (0, 1020) 640 x 100 covers it at "
              "(20, 990) 200 x 60");

    view_->release();
    EXPECT_EQ(driver.execute("expect @under uncovered"), std::nullopt);
}

TEST_F(AdPageTest, TapOnTheAdReportsTheLinkAndFollowsItInsideTheView) {
    loadFooter();
    platform_.tap(30, 1050);
    ASSERT_EQ(reports_.changes.size(), 1u);
    EXPECT_NE(reports_.changes[0].find("/ad/kabemi/landing.php?page=fotter&id=cat-cafe"), std::string::npos);
    // The location is the link's address right after the tap, before a tick has brought the new
    // page.
    EXPECT_EQ(view_->location(), reports_.changes[0]);
    // The footer was the first completion, so the second is the landing page.
    ASSERT_TRUE(runUntil([&] { return reports_.completed == 2; }));
    EXPECT_EQ(view_->title(), "ねこカフェ物語");
}

TEST_F(AdPageTest, CancelledLocationChangeKeepsThePage) {
    loadFooter();
    // This listener joins the recording one from open and does not replace it, so the change is
    // still recorded although it is cancelled.
    view_->onLocationChanging([](platform::LocationChange& c) { c.cancel(); });
    platform_.tap(30, 1050);
    ASSERT_EQ(reports_.changes.size(), 1u);
    // Gives a load that started in spite of the cancel time to show up in the checks below.
    platform_.ticks(24);
    EXPECT_EQ(view_->location(), server_.server().baseUrl() + footerPath());
    EXPECT_EQ(reports_.completed, 1);
}

TEST_F(AdPageTest, TapOutsideAnyLinkIsTakenButReportsNothing) {
    loadFooter();
    // The point lies inside the view, which spans y 1020 to 1120, so the silence is due to there
    // being no link there.
    platform_.tap(600, 1110);
    EXPECT_TRUE(reports_.changes.empty());
}

TEST_F(AdPageTest, RawSpacesAreSentPercentEncoded) {
    view_->loadUrl(server_.server().baseUrl() + footerPath("Windows profile id"));
    // The encoded form can be read back at once, before any answer has come.
    EXPECT_EQ(view_->location(), server_.server().baseUrl() + footerPath("Windows%20profile%20id"));
    ASSERT_TRUE(runUntil([&] { return reports_.completed > 0 || !reports_.errors.empty(); }));
    EXPECT_EQ(reports_.completed, 1);
}

TEST_F(AdPageTest, StoppedOrReleasedViewsReportNothing) {
    view_->loadUrl(server_.server().baseUrl() + footerPath());
    view_->stopLoading();
    Reports other;
    auto released = open(other);
    released->loadUrl(server_.server().baseUrl() + footerPath());
    released->release();
    platform_.ticks(48);
    EXPECT_EQ(reports_.completed + other.completed, 0);
    EXPECT_TRUE(reports_.errors.empty() && other.errors.empty());
    // The released view has left the layer's list, while the stopped one is still in it.
    EXPECT_EQ(platform_.web().views().size(), 1u);
}

// Every way a page can fail to arrive is one error report and no completion.
struct Failure {
    const char* name;
    const char* faults;  // server configuration
    bool serverDown;
};

struct WithConfiguredServer {
    // A pointer, because the server is started in the test body with the case's faults and may be
    // taken down before the load.
    std::unique_ptr<server_test::RunningServer> server_;
};

class PageFailureTest : public WithConfiguredServer,
                        public WebViewTest,
                        public ::testing::WithParamInterface<Failure> {};

TEST_P(PageFailureTest, IsOneErrorReport) {
    server_ = std::make_unique<server_test::RunningServer>(GetParam().faults);
    // Asked for while the server still runs: ServerDown needs a real address at which nothing
    // answers any more.
    const std::string address = server_->server().baseUrl() + footerPath();
    if (GetParam().serverDown) server_.reset();
    Reports reports;
    auto view = open(reports);
    view->loadUrl(address);
    ASSERT_TRUE(runUntil([&] { return !reports.errors.empty(); }));
    // More ticks after the first error, so that a second report or a late completion would be
    // noticed.
    platform_.ticks(12);
    EXPECT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(reports.completed, 0);
}

// SlowerThanTheTimeOut holds its answer back for 5000 ms, twice the fixture's time-out of 2500 ms,
// so the view has to give up first.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageFailureTest,
    ::testing::Values(
        Failure{"ErrorStatus", "faults:\n  /ad/kabemi/kabemi_fotter.php: {error_title: 404 Not Found}\n", false},
        Failure{"ServerDown", "", true},
        Failure{"SlowerThanTheTimeOut", "faults:\n  /ad/kabemi/kabemi_fotter.php: {delay_ms: 5000}\n", false},
        Failure{"ClosedMidAnswer", "faults:\n  /ad/kabemi/kabemi_fotter.php: {close_early: true}\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

class OddPageTest : public WebViewTest {
protected:
    // As a member this server stops before the platform is destroyed, the reverse of AdPageTest;
    // it can, since it takes one request a connection.
    FixedAnswers answers_;
    Reports reports_;
    // At the stage's origin, so points of the page and points of the stage have the same numbers.
    std::shared_ptr<platform::WebView> view_ = open(reports_, {0, 0, 640, 400});

    // Ends at the first report of either kind and leaves it to the test to say which it wanted. As
    // the counts are not reset, it serves one load a test.
    void load(const std::string& path) {
        view_->loadUrl(answers_.url(path));
        ASSERT_TRUE(runUntil([&] { return reports_.completed > 0 || !reports_.errors.empty(); }));
    }
};

TEST_F(OddPageTest, PageOfTwentyMegabytesIsAnError) {
    answers_.answer("/huge", "<html><title>big</title><body>" + std::string(20 * 1024 * 1024, 'x') + "</body></html>");
    load("/huge");
    EXPECT_EQ(reports_.errors, std::vector<std::string>{"page too large"});
    EXPECT_EQ(reports_.completed, 0);
}

TEST_F(OddPageTest, BrokenMarkupStillLoadsWithWhatCanBeRead) {
    answers_.answer("/broken", "<html><head><title>壊れた</title><body><div><p>text<table><tr><td><a href=x>link");
    load("/broken");
    EXPECT_EQ(reports_.completed, 1);
    EXPECT_EQ(view_->title(), "壊れた");
}

TEST_F(OddPageTest, EmptyAnswerLoadsWithAnEmptyTitle) {
    answers_.answer("/empty", "");
    load("/empty");
    EXPECT_EQ(reports_.completed, 1);
    EXPECT_EQ(view_->title(), "");
}

TEST_F(OddPageTest, ScriptDoesNotRunAndIsNotShown) {
    answers_.answer("/script",
                    "<html><title>t</title><body style='margin:0;background:#00FF00'>"
                    "<script>document.title='changed'; document.body.style.background='red'</script></body></html>");
    load("/script");
    EXPECT_EQ(view_->title(), "t");
    // Green in the middle of the view, like the title above, shows that neither of the script's
    // assignments took effect.
    EXPECT_EQ(pixelAt(320, 200), 0x00FF00u);
}

TEST_F(OddPageTest, PicturesOfEveryKindAreDrawnAndBrokenOnesDoNotStopTheLoad) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' "
        "fill='#0000FF'/></svg>";
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string png;
    // Cairo hands the PNG over in pieces, so the callback appends each one to the string.
    cairo_surface_write_to_png_stream(
        red,
        [](void* out, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(red);
    answers_.answer("/red.png", png, "image/png");
    answers_.answer("/blue.svg", svg, "image/svg+xml");
    answers_.answer("/broken.png", "\x89PNG not really", "image/png");
    // With no margin and no space between the tags, the pictures stand side by side from the
    // origin: red at x 0 to 99, blue at 100 to 199. No answer is set for /missing.png, so the
    // server replies 404.
    answers_.answer("/pictures",
                    "<html><title>p</title><body style='margin:0'>"
                    "<img src='red.png' width='100' height='100'>"
                    "<img src='/blue.svg' width='100' height='100'>"
                    "<img src='broken.png' width='100' height='100'>"
                    "<img src='/missing.png' width='100' height='100'></body></html>");
    load("/pictures");
    EXPECT_EQ(reports_.completed, 1);
    EXPECT_TRUE(reports_.errors.empty());
    EXPECT_EQ(pixelAt(50, 50), 0xFF0000u);
    EXPECT_EQ(pixelAt(150, 50), 0x0000FFu);
}

}  // namespace
}  // namespace web_test
