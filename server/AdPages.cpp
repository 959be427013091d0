/*
 * Answers ad requests with small HTML pages sized from the query, and records what was shown and
 * what was followed. addTo binds the addresses: one table of formats drives the six banner pages
 * through a single handler, while the house ad and the app wall have handlers of their own. The
 * links in these pages carry ids to the two landing handlers, which look the ids up again in the
 * configuration and answer 404 for unknown ones before anything is recorded. The handlers keep no
 * state of their own; they read the shared site and write to its records.
 */
#include "AdPages.h"

#include "Html.h"

#include <algorithm>

namespace server {
namespace {

// The limit on sides also keeps the scaling below within int: 500 * 4096 is 2,048,000.
constexpr int kMaxSide = 4096;
constexpr int kMaxCounter = 99999999;

// The shared query keys of every ad page; absent ones fall back to the 640 x 1120 stage.
struct Viewer {
    int appId;
    int displayWidth;
    int displayHeight;
    // Picks the creative in banner, and travels on through links and records.
    long long xram;
    std::string adId;
};

// The lower bound of 0 for xram matters, because banner converts it to an unsigned index. The
// lower bound of 1 for the sides keeps zero and negative displays out of the size arithmetic.
Viewer viewer(const Query& q) {
    return {q.integer("app_id", 0, 0, kMaxCounter), q.integer("d_w", 640, 1, kMaxSide),
            q.integer("d_h", 1120, 1, kMaxSide), q.integer("xram", 0, 0, kMaxCounter), q.text("ad_id")};
}

std::string creativeBody(const Creative& c, const std::string& link, int width, int height) {
    // The picture takes three fifths of the shorter side: 60 for a 640 x 100 banner. A side of 1
    // would round down to 0, hence the minimum of 1.
    const int picture = std::max(1, std::min(width, height) * 3 / 5);
    // A sixth of the height, held between 10 and 28: a height of 100 gives 16, while 500 gives 83
    // and is cut to 28.
    const int font = std::clamp(height / 6, 10, 28);
    return "<a href=\"" + htmlEscape(link) + "\"><img src=\"" + emblemImage(c.accent, c.textColor) + "\" width=\"" +
           std::to_string(picture) + "\" height=\"" + std::to_string(picture) + "\" alt=\"" + htmlEscape(c.title) +
           "\"></a>\n<p style=\"margin:4px;font-size:" + std::to_string(font) + "px\"><b>" + htmlEscape(c.title) +
           "</b><br>" + htmlEscape(c.text) + "</p>";
}

std::string landingPage(const Creative& c) {
    return htmlPage({c.title, c.background, c.textColor, 0, 0},
                    "<h1>" + htmlEscape(c.title) + "</h1>\n<p><img src=\"" + emblemImage(c.accent, c.textColor) +
                        "\" width=\"160\" height=\"160\" alt=\"\"></p>\n<p>" + htmlEscape(c.text) + "</p>\n<p>" +
                        htmlEscape(c.landingText) + "</p>");
}

Answer notFound() { return htmlAnswer({}, 404); }

}  // namespace

// One banner family: its path suffix, how its query sizes it, and whether the query picks
// its colours.
struct AdPages::Format {
    // Changing a suffix changes the page's address, its name in the records and the page value
    // that adLanding compares, all at once.
    const char* suffix;  // after "<prefix>_", also the page's name in the records
    const char* label;   // ends the page title
    // The width is worked out first and handed to the height function, so a format can keep its
    // proportions.
    int (*width)(const Query&, const Viewer&);
    int (*height)(const Query&, int width);
    // Set both colours or neither: banner tests only this one before it uses the two.
    const char* background;  // colour defaults of the query; null: the creative's colours
    const char* textColor;
};

namespace {

int displayWide(const Query&, const Viewer& v) { return v.displayWidth; }
int bannerHigh(const Query&, int) { return 100; }
int rectangleWide(const Query& q, const Viewer&) { return q.integer("width", 600, 1, kMaxSide); }
// Keeps the 600 x 500 shape: a width of 300 gives 250. Multiplying before dividing keeps the
// precision that 500 / 600 would lose in whole numbers. A width of 1 gives 0, which banner raises
// to 1.
int rectangleHigh(const Query&, int width) { return 500 * width / 600; }
int feedWide(const Query& q, const Viewer&) { return q.integer("all_width", 420, 1, kMaxSide); }
// The height comes from its own query key and does not depend on the width.
int feedHigh(const Query& q, int) { return q.integer("icon_width", 100, 1, kMaxSide); }
int nativeWide(const Query& q, const Viewer&) { return q.integer("width", 150, 1, kMaxSide); }
int nativeHigh(const Query&, int width) { return 90 * width / 150; }
int iconWide(const Query& q, const Viewer&) { return q.integer("width", 100, 1, kMaxSide); }
int square(const Query&, int width) { return width; }

}  // namespace

// The table is static because the route handlers keep references to its rows after addTo returns.
// A new row needs the array size raised here and in the header.
const std::array<AdPages::Format, 6>& AdPages::formats() {
    static const std::array<Format, 6> all{{
        {"fotter", "footer ad", displayWide, bannerHigh, nullptr, nullptr},
        {"header", "header ad", displayWide, bannerHigh, nullptr, nullptr},
        {"600_500", "rectangle ad", rectangleWide, rectangleHigh, nullptr, nullptr},
        {"feed", "in-feed ad", feedWide, feedHigh, "FFFFFF", "000000"},
        {"300_180", "native ad", nativeWide, nativeHigh, "000000", "FFFFFF"},
        {"icon", "icon ad", iconWide, square, "000000", "FFFFFF"},
    }};
    return all;
}

// The handlers capture this object, so it and its site must outlive the router's use of them.
void AdPages::addTo(Router& router) const {
    // The prefix appears twice in a banner address: with the prefix abc, the header page is
    // /ad/abc/abc_header.php.
    const std::string folder = "/ad/" + site_.config.prefix + "/";
    for (const Format& format : formats()) {
        router.add(folder + site_.config.prefix + "_" + format.suffix + ".php",
                   [this, &format](const Request& r) { return banner(format, r.query); });
    }
    router.add(folder + "landing.php", [this](const Request& r) { return adLanding(r.query); });
    router.add("/app_cm/300x250_disp_ver2.php", [this](const Request& r) { return houseAd(r.query); });
    router.add("/prof/index_ver3.php", [this](const Request& r) { return wall(r.query); });
    router.add("/prof/app.php", [this](const Request& r) { return appLanding(r.query); });
}

Answer AdPages::banner(const Format& format, const Query& query) const {
    const Viewer v = viewer(query);
    const int width = format.width(query, v);
    const int height = std::max(1, format.height(query, width));
    const auto& creatives = site_.config.creatives;
    // The remainder rotates through the creatives: xram 7 with three creatives gives index 1, the
    // second one. The configuration loader refuses an empty list, so the divisor is not zero. The
    // creative is copied because its colours may be replaced below, and the shared configuration
    // must stay as it is.
    Creative c = creatives[static_cast<std::size_t>(v.xram) % creatives.size()];
    if (format.background) {
        c.background = query.colour("bgcolor", format.background);
        c.textColor = query.colour("textcolor", format.textColor);
    }
    site_.records.recordAdLoad({format.suffix, c.id, v.xram, v.adId, v.appId});
    // The creative's id goes in as it stands because the loader limits ids to letters, digits, -
    // and _. The ad id comes from the request and has to be percent-encoded. creativeBody then
    // escapes the whole link for HTML.
    const std::string link = site_.baseUrl + "/ad/" + site_.config.prefix + "/landing.php?page=" + format.suffix +
                             "&id=" + c.id + "&xram=" + std::to_string(v.xram) + "&app_id=" + std::to_string(v.appId) +
                             "&ad_id=" + percentEncode(v.adId);
    return htmlAnswer(htmlPage({c.title + " | " + format.label, c.background, c.textColor, width, height},
                               creativeBody(c, link, width, height)));
}

Answer AdPages::adLanding(const Query& query) const {
    const std::string page = query.text("page");
    const std::string id = query.text("id");
    const auto& creatives = site_.config.creatives;
    const auto c = std::find_if(creatives.begin(), creatives.end(), [&](const Creative& x) { return x.id == id; });
    const bool house = page == "house" && id == site_.config.houseAd.id;
    // The page and the creative are checked separately, so any known creative is accepted with any
    // banner format, whether or not that pair was shown.
    const bool banner = c != creatives.end() && std::any_of(formats().begin(), formats().end(),
                                                            [&](const Format& f) { return page == f.suffix; });
    if (!house && !banner) return notFound();
    const Viewer v = viewer(query);
    site_.records.recordAdClick({page, id, v.xram, v.adId, v.appId});
    // If the visit is not for the house ad, banner must be true here, so c points at a creative.
    // For the house ad c may be the end iterator, and it is not dereferenced.
    return htmlAnswer(landingPage(house ? site_.config.houseAd : *c));
}

// The house ad is a 300 x 250 ad on a 640-wide display, scaled with the display's width so
// that it covers the same share of any screen.
Answer AdPages::houseAd(const Query& query) const {
    const Viewer v = viewer(query);
    // Both sides scale with the display's width, its height playing no part: a width of 1080 gives
    // 506 x 421, fractions dropped.
    const int width = 300 * v.displayWidth / 640;
    const int height = 250 * v.displayWidth / 640;
    const Creative& c = site_.config.houseAd;
    site_.records.recordAdLoad({"house", c.id, v.xram, v.adId, v.appId});
    const std::string link = site_.baseUrl + "/ad/" + site_.config.prefix + "/landing.php?page=house&id=" + c.id +
                             "&xram=" + std::to_string(v.xram) + "&app_id=" + std::to_string(v.appId);
    return htmlAnswer(htmlPage({c.title + " | house ad", c.background, c.textColor, width, height},
                               creativeBody(c, link, width, height)));
}

Answer AdPages::wall(const Query& query) const {
    const Viewer v = viewer(query);
    const int width = query.integer("width", 620, 1, kMaxSide);
    const int height = query.integer("height", 1000, 1, kMaxSide);
    // The creative id is empty because the wall lists all its apps on one page; the app is named
    // only when its landing page is visited.
    site_.records.recordAdLoad({"wall", "", v.xram, v.adId, v.appId});
    std::string body = "<h1 style=\"font-size:32px;margin:12px\">" + htmlEscape(site_.config.wallTitle) + "</h1>";
    for (const WallApp& app : site_.config.wallApps) {
        const std::string link = site_.baseUrl + "/prof/app.php?id=" + app.id + "&app_id=" + std::to_string(v.appId);
        body += "\n<p style=\"margin:12px\"><a href=\"" + htmlEscape(link) + "\"><img src=\"" +
                emblemImage(app.color, "FFFFFF") + "\" width=\"96\" height=\"96\" alt=\"" + htmlEscape(app.name) +
                "\"></a><br><b>" + htmlEscape(app.name) + "</b><br>" + htmlEscape(app.text) + "</p>";
    }
    return htmlAnswer(htmlPage({site_.config.wallTitle, "FFFFFF", "222222", width, height}, body));
}

Answer AdPages::appLanding(const Query& query) const {
    const std::string id = query.text("id");
    const auto& apps = site_.config.wallApps;
    const auto app = std::find_if(apps.begin(), apps.end(), [&](const WallApp& a) { return a.id == id; });
    if (app == apps.end()) return notFound();
    // The wall's links carry only the app's id and app_id, so the click is recorded with xram 0
    // and no ad id.
    site_.records.recordAdClick({"wall", id, 0, "", query.integer("app_id", 0, 0, kMaxCounter)});
    return htmlAnswer(
        htmlPage({app->name, "FFFFFF", "222222", 0, 0},
                 "<h1>" + htmlEscape(app->name) + "</h1>\n<p><img src=\"" + emblemImage(app->color, "FFFFFF") +
                     "\" width=\"160\" height=\"160\" alt=\"\"></p>\n<p>" + htmlEscape(app->text) + "</p>"));
}

}  // namespace server
