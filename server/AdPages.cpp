/*
 * Answers ad requests with HTML pages and records the loads and clicks it serves. The constructor
 * prepares each creative's escaped text, and addTo registers one route per banner format plus the
 * landing, house ad and wall routes. A banner request takes the shared keys from viewer(), its
 * size from the format's functions and its creative from xram, then appends the page piece by
 * piece to the answer. The link in that page brings the page name and creative id back to
 * adLanding, which checks both before recording a click. The handlers keep this object's address,
 * so it must outlive the router.
 */
#include "AdPages.h"

#include "Html.h"

#include <algorithm>

namespace server {
namespace {

// Upper bound given for each width and height read from a query. It keeps products such as 500 *
// width, at most 2,048,000, far inside int.
constexpr int kMaxSide = 4096;
constexpr int kMaxCounter = 99999999;

// The shared query keys of every ad page; absent or unusable ones fall back to the 640 x
// 1120 stage.
struct Viewer {
    int appId;
    int displayWidth;
    int displayHeight;
    // Picks the creative in banner() and travels on in the landing link. Its lower bound of 0
    // makes the later cast to an unsigned index harmless.
    long long xram;
    // Raw query text, so it has to be percent-encoded before it goes into a link.
    std::string adId;
};

// The values are matched to Viewer's fields by position, so both must change together.
Viewer viewer(const Query& q) {
    return {q.integer("app_id", 0, 0, kMaxCounter), q.integer("d_w", 640, 1, kMaxSide),
            q.integer("d_h", 1120, 1, kMaxSide), q.integer("xram", 0, 0, kMaxCounter), q.text("ad_id")};
}

std::string landingPage(const Creative& c) {
    return htmlPage({c.title, c.background, c.textColor, 0, 0},
                    "<h1>" + htmlEscape(c.title) + "</h1>\n<p><img src=\"" + emblemImage(c.accent, c.textColor) +
                        "\" width=\"160\" height=\"160\" alt=\"\"></p>\n<p>" + htmlEscape(c.text) + "</p>\n<p>" +
                        htmlEscape(c.landingText) + "</p>");
}

}  // namespace

// One banner family: its path suffix, how its query sizes it, and whether the query picks
// its colours.
struct AdPages::Format {
    // Also the link's "page" value, which adLanding compares with this list; a renamed suffix
    // therefore changes route, records and links at once.
    const char* suffix;  // after "<prefix>_", also the page's name in the records
    const char* label;   // ends the page title
    int (*width)(const Query&, const Viewer&);
    // Receives the result of width, so width has to be computed first.
    int (*height)(const Query&, int width);
    // Null here decides for both colours: textColor is read only when background is set.
    const char* background;  // colour defaults of the query; null: the creative's colours
    const char* textColor;
};

namespace {

int displayWide(const Query&, const Viewer& v) { return v.displayWidth; }
int bannerHigh(const Query&, int) { return 100; }
int rectangleWide(const Query& q, const Viewer&) { return q.integer("width", 600, 1, kMaxSide); }
// Keeps the 600 x 500 shape: a width of 300 gives 250. Multiplying first matters, as 300 / 600
// alone would truncate to 0.
int rectangleHigh(const Query&, int width) { return 500 * width / 600; }
int feedWide(const Query& q, const Viewer&) { return q.integer("all_width", 420, 1, kMaxSide); }
int feedHigh(const Query& q, int) { return q.integer("icon_width", 100, 1, kMaxSide); }
int nativeWide(const Query& q, const Viewer&) { return q.integer("width", 150, 1, kMaxSide); }
// Keeps the 150 x 90 shape: a width of 300 gives 180.
int nativeHigh(const Query&, int width) { return 90 * width / 150; }
int iconWide(const Query& q, const Viewer&) { return q.integer("width", 100, 1, kMaxSide); }
int square(const Query&, int width) { return width; }

}  // namespace

// The one shared table. Route handlers hold references to its elements, and banner() finds an
// element's index from its address, so it has to stay a single static array.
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

AdPages::Look AdPages::lookOf(const Creative& c) {
    Look look{htmlEscape(c.title), htmlEscape(c.text), emblemImage(c.accent, c.textColor), {}};
    // One title per format in the order of formats(), so a format's index is also its title's
    // index.
    for (const Format& format : formats()) look.pageTitles.push_back(c.title + " | " + format.label);
    // Added last, which is why houseAd() takes pageTitles.back().
    look.pageTitles.push_back(c.title + " | house ad");
    return look;
}

AdPages::AdPages(const Site& site)
    : site_(site),
      houseLook_(lookOf(site.config.houseAd)),
      landingLink_(htmlEscape(site.baseUrl + "/ad/" + site.config.prefix + "/landing.php?page=")) {
    // looks_[i] belongs to creatives[i]. banner() uses one index for both, so the configured list
    // must keep its order and length after construction.
    for (const Creative& c : site.config.creatives) looks_.push_back(lookOf(c));
}

void AdPages::addTo(Router& router) const {
    const std::string folder = "/ad/" + site_.config.prefix + "/";
    for (const Format& format : formats()) {
        // Capturing format by reference is sound because it names an element of the static table,
        // not a copy local to the loop.
        router.add(folder + site_.config.prefix + "_" + format.suffix + ".php",
                   [this, &format](const Request& r, Answer& out) { banner(format, r.query, out); });
    }
    router.add(folder + "landing.php", [this](const Request& r, Answer& out) { adLanding(r.query, out); });
    router.add("/app_cm/300x250_disp_ver2.php", [this](const Request& r, Answer& out) { houseAd(r.query, out); });
    router.add("/prof/index_ver3.php", [this](const Request& r, Answer& out) { wall(r.query, out); });
    router.add("/prof/app.php", [this](const Request& r, Answer& out) { appLanding(r.query, out); });
}

namespace {

// Opens the link to a creative's landing page (escaped already, up to "page="). The house
// ad's link carries no ad id.
void appendLandingLink(std::string& out, std::string_view landingLink, std::string_view page, std::string_view id,
                       const Viewer& v, bool withAdId) {
    out += "<a href=\"";
    out += landingLink;
    out += page;
    // The separators are written as &amp; because the address stands inside an HTML attribute; the
    // browser turns them back into plain ampersands.
    out += "&amp;id=";
    out += id;
    out += "&amp;xram=";
    appendNumber(out, v.xram);
    out += "&amp;app_id=";
    appendNumber(out, v.appId);
    if (withAdId) {
        out += "&amp;ad_id=";
        appendPercentEncoded(out, v.adId);
    }
    out += "\">";
}

// The picture, linked by the link `openLink` opens.
template <typename OpenLink>
void appendLinkedPicture(std::string& out, std::string_view title, std::string_view emblem, int side,
                         OpenLink openLink) {
    // openLink must write the opening <a> tag to the same buffer; this function writes the closing
    // one. The title goes into alt unchanged, so it has to arrive escaped.
    openLink();
    out += "<img src=\"";
    out += emblem;
    out += "\" width=\"";
    appendNumber(out, side);
    out += "\" height=\"";
    appendNumber(out, side);
    out += "\" alt=\"";
    out += title;
    out += "\"></a>";
}

void appendFontSize(std::string& out, int height) {
    out += "font-size:";
    // A sixth of the height, held between 10 and 28: height 100 gives 16, 40 gives 10 and 500
    // gives 28.
    appendNumber(out, std::clamp(height / 6, 10, 28));
    out += "px";
}

void appendTitleAndText(std::string& out, std::string_view title, std::string_view text) {
    out += "<b>";
    out += title;
    out += "</b><br>";
    out += text;
}

// The creative's picture, linked by `openLink`, with its title and text. A strip (at least
// twice as wide as high, as the footer is) has the text beside the picture, both in the middle
// of its height; a taller banner has the text under the picture.
template <typename OpenLink>
void appendCreative(std::string& out, std::string_view title, std::string_view text, std::string_view emblem, int width,
                    int height, OpenLink openLink) {
    // A 600 x 500 rectangle lands here, since 600 < 1000, with a picture of 500 * 3 / 5 = 300
    // pixels. A 640 x 100 footer does not, since 640 >= 200. The lower limit of 1 covers tiny
    // banners, where 1 * 3 / 5 truncates to 0.
    if (width < 2 * height) {
        appendLinkedPicture(out, title, emblem, std::max(1, std::min(width, height) * 3 / 5), openLink);
        out += "\n<p style=\"margin:4px;";
        appendFontSize(out, height);
        out += "\">";
        appendTitleAndText(out, title, text);
        out += "</p>";
        return;
    }
    // A tenth of the height. At height 100 the margin is 10 and the picture 80, so picture and
    // both margins fill the strip. Below 10 the margin is 0 and the picture takes the full height.
    const int margin = height / 10;
    out += "<table cellspacing=\"0\" cellpadding=\"0\" style=\"width:";
    appendNumber(out, width);
    out += "px;height:";
    appendNumber(out, height);
    out += "px\"><tr>\n<td style=\"vertical-align:middle;padding:0 ";
    appendNumber(out, margin);
    out += "px\">";
    appendLinkedPicture(out, title, emblem, std::max(1, height - 2 * margin), openLink);
    out += "</td>\n<td style=\"vertical-align:middle;width:100%;padding-right:";
    appendNumber(out, margin);
    out += "px;";
    appendFontSize(out, height);
    out += "\">";
    appendTitleAndText(out, title, text);
    out += "</td>\n</tr></table>";
}

}  // namespace

void AdPages::banner(const Format& format, const Query& query, Answer& out) const {
    const Viewer v = viewer(query);
    const int width = format.width(query, v);
    // Heights derived from a width can truncate to 0, as 500 * 1 / 600 does, hence the minimum of
    // 1.
    const int height = std::max(1, format.height(query, width));
    // Successive xram values walk through the creatives in turn: with three of them, 7 gives index
    // 1. At least one creative must be configured, as a remainder by zero is undefined.
    const std::size_t index = static_cast<std::size_t>(v.xram) % looks_.size();
    const Creative& c = site_.config.creatives[index];
    const Look& look = looks_[index];
    // The query can change colours only for formats that carry defaults; the others keep the
    // creative's own.
    const std::string background = format.background ? query.colour("bgcolor", format.background) : c.background;
    const std::string textColor = format.background ? query.colour("textcolor", format.textColor) : c.textColor;
    out.awaitsRecords = site_.records.recordAdLoad({format.suffix, c.id, v.xram, v.adId, v.appId});

    // Valid only because format refers to an element of formats(); a copied Format would give a
    // meaningless index.
    const std::size_t formatIndex = static_cast<std::size_t>(&format - formats().data());
    // Set by hand because htmlAnswer would assign a finished body, while this page is appended in
    // place.
    out.contentType = kHtml;
    appendPageOpening(out.body, {look.pageTitles[formatIndex], background, textColor, width, height});
    appendCreative(out.body, look.title, look.text, look.emblem, width, height,
                   [&] { appendLandingLink(out.body, landingLink_, format.suffix, c.id, v, true); });
    appendPageClosing(out.body);
}

void AdPages::adLanding(const Query& query, Answer& out) const {
    const std::string page = query.text("page");
    const std::string id = query.text("id");
    const auto& creatives = site_.config.creatives;
    const auto c = std::find_if(creatives.begin(), creatives.end(), [&](const Creative& x) { return x.id == id; });
    // Two kinds of link are accepted: "house" with the house ad's id, or a known banner suffix
    // with a configured creative's id. Anything else gets 404 and no click record.
    const bool house = page == "house" && id == site_.config.houseAd.id;
    const bool banner = c != creatives.end() && std::any_of(formats().begin(), formats().end(),
                                                            [&](const Format& f) { return page == f.suffix; });
    if (!house && !banner) {
        out.status = 404;
        return;
    }
    const Viewer v = viewer(query);
    out.awaitsRecords = site_.records.recordAdClick({page, id, v.xram, v.adId, v.appId});
    // c may be the end iterator when house is true, so house is tested first; banner already
    // implies a found creative.
    htmlAnswer(out, landingPage(house ? site_.config.houseAd : *c));
}

// The house ad is a 300 x 250 ad on a 640-wide display, scaled with the display's width so
// that it covers the same share of any screen.
void AdPages::houseAd(const Query& query, Answer& out) const {
    const Viewer v = viewer(query);
    // A 640-wide display gives 300 x 250, a 1280-wide one 600 x 500. Both sides follow the width,
    // so the shape does not depend on the display's height.
    const int width = 300 * v.displayWidth / 640;
    const int height = 250 * v.displayWidth / 640;
    const Creative& c = site_.config.houseAd;
    out.awaitsRecords = site_.records.recordAdLoad({"house", c.id, v.xram, v.adId, v.appId});
    out.contentType = kHtml;
    appendPageOpening(out.body, {houseLook_.pageTitles.back(), c.background, c.textColor, width, height});
    appendCreative(out.body, houseLook_.title, houseLook_.text, houseLook_.emblem, width, height,
                   [&] { appendLandingLink(out.body, landingLink_, "house", c.id, v, false); });
    appendPageClosing(out.body);
}

void AdPages::wall(const Query& query, Answer& out) const {
    const Viewer v = viewer(query);
    const int width = query.integer("width", 620, 1, kMaxSide);
    const int height = query.integer("height", 1000, 1, kMaxSide);
    // The creative id is empty because one wall load shows all the configured apps together.
    out.awaitsRecords = site_.records.recordAdLoad({"wall", "", v.xram, v.adId, v.appId});
    std::string body = "<h1 style=\"font-size:32px;margin:12px\">" + htmlEscape(site_.config.wallTitle) + "</h1>";
    for (const WallApp& app : site_.config.wallApps) {
        // Built with a plain "&" and escaped as a whole on output; writing &amp; here would escape
        // it twice.
        const std::string link = site_.baseUrl + "/prof/app.php?id=" + app.id + "&app_id=" + std::to_string(v.appId);
        body += "\n<p style=\"margin:12px\"><a href=\"" + htmlEscape(link) + "\"><img src=\"" +
                emblemImage(app.color, "FFFFFF") + "\" width=\"96\" height=\"96\" alt=\"" + htmlEscape(app.name) +
                "\"></a><br><b>" + htmlEscape(app.name) + "</b><br>" + htmlEscape(app.text) + "</p>";
    }
    htmlAnswer(out, htmlPage({site_.config.wallTitle, "FFFFFF", "222222", width, height}, body));
}

void AdPages::appLanding(const Query& query, Answer& out) const {
    const std::string id = query.text("id");
    const auto& apps = site_.config.wallApps;
    const auto app = std::find_if(apps.begin(), apps.end(), [&](const WallApp& a) { return a.id == id; });
    // Checked before recording, so an unknown app id leaves no click behind.
    if (app == apps.end()) {
        out.status = 404;
        return;
    }
    // The wall's links carry only id and app_id, so xram is recorded as 0 and the ad id as empty.
    out.awaitsRecords = site_.records.recordAdClick({"wall", id, 0, "", query.integer("app_id", 0, 0, kMaxCounter)});
    htmlAnswer(out,
               htmlPage({app->name, "FFFFFF", "222222", 0, 0},
                        "<h1>" + htmlEscape(app->name) + "</h1>\n<p><img src=\"" + emblemImage(app->color, "FFFFFF") +
                            "\" width=\"160\" height=\"160\" alt=\"\"></p>\n<p>" + htmlEscape(app->text) + "</p>"));
}

}  // namespace server
