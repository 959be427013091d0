/*
 * Answers the game's plain-text requests and the statistics query. Texts that depend on the
 * configuration alone are built once in the constructor and copied into each answer; the reporting
 * handlers check their parameters, queue a row in the record store and pass its batch number on in
 * awaitsRecords. A BadRequest thrown here becomes a 400 in SiteResponder.
 */
#include "ServiceEndpoints.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

constexpr int kMaxCounter = 99999999;

// Compares without leaking, through its duration, how much of a secret matched.
bool sameSecret(std::string_view a, std::string_view b) {
    // A length mismatch sets a bit that later ORs cannot clear, so "ab" against "abc" fails though
    // both its characters match. The loop runs over all of `a`, the caller's own header, without
    // stopping at a difference.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    }
    return difference == 0;
}

}  // namespace

// Video settings in form encoding: name=value pairs joined by "&", every value
// percent-encoded. The block list: one fragment a line, lines ended by CR LF. The movie
// address as it is, since the game keeps the answer as it comes.
ServiceEndpoints::ServiceEndpoints(const Site& site) : site_(site) {
    for (const auto& [name, value] : site.config.videoSettings) {
        if (!videoSettings_.empty()) videoSettings_ += '&';
        videoSettings_ += name + "=" + percentEncode(value);
    }
    for (const std::string& entry : site.config.blockList) blockList_ += entry + "\r\n";
    // The fallback is built from the site's base URL, so the site must already know its final
    // port.
    movieUrl_ = site.config.movieUrl.empty() ? site.landingUrl() : site.config.movieUrl;
}

// The handlers capture `this`, so this object must outlive every use of the router.
void ServiceEndpoints::addTo(Router& router) const {
    router.add("/api_v1/get_reword_ver2.php", [this](const Request& r, Answer& out) { videoSettings(r.query, out); });
    router.add("/api_v1/ad_ng_list.php", [this](const Request&, Answer& out) { textAnswer(out, blockList_); });
    router.add("/api_v1/get_movie_urlstall.php", [this](const Request&, Answer& out) { textAnswer(out, movieUrl_); });
    router.add("/install/" + site_.config.prefix + "_install.php",
               [this](const Request& r, Answer& out) { install(r.query, out); });
    router.add("/APN/regist.php", [this](const Request& r, Answer& out) { pushRegistration(r.query, out); });
    router.add("/admin/stats", [this](const Request& r, Answer& out) { stats(r, out); });
}

void ServiceEndpoints::videoSettings(const Query& query, Answer& out) const {
    textAnswer(out, videoSettings_);
    // Usually 0, so the answer goes out at once; a batch number comes back only when the writer's
    // backlog exceeds its limit.
    out.awaitsRecords = site_.records.recordVideoSettingsRequest(query.integer("app_id", 0, 0, kMaxCounter));
}

void ServiceEndpoints::install(const Query& query, Answer& out) const {
    const int os = query.checkedInteger("os", 0, 1, 2);
    // 0 lies outside the accepted 1 to 2, so it can stand for a missing os. Throwing here leaves
    // nothing recorded.
    if (os == 0) throw BadRequest("install report without os");
    const int ram = query.checkedInteger("ram", 0, 0, kMaxCounter);
    textAnswer(out, "OK");
    out.awaitsRecords = site_.records.recordInstall(os, ram);
}

void ServiceEndpoints::pushRegistration(const Query& query, Answer& out) const {
    const std::string token = query.text("registration_id");
    if (token.empty()) throw BadRequest("push registration without a device token");
    const std::string appId = query.text("app_id");
    const std::string clientId = query.text("client_id");
    const std::string apnDiv = query.text("apn_div");
    textAnswer(out, "OK");
    // The registration holds only views of these local strings; the store copies them into its row
    // before returning.
    out.awaitsRecords = site_.records.recordPushRegistration({token, appId, clientId, apnDiv});
}

void ServiceEndpoints::stats(const Request& request, Answer& out) const {
    const std::string& token = site_.config.adminToken;
    if (!token.empty() && !sameSecret(request.authorization, "Bearer " + token)) {
        // The body stays empty, so SiteResponder fills in its error page.
        out.status = 401;
        return;
    }
    const Stats s = site_.records.stats();
    nlohmann::json installs = nlohmann::json::object();
    long long total = 0;
    // Installs of 5 for os 1 and 3 for os 2 give ios 5, other 3, total 8. A third os value would
    // overwrite "other" yet still add to the total.
    for (const auto& [os, n] : s.installsByOs) {
        installs[os == 1 ? "ios" : "other"] = n;
        total += n;
    }
    installs["total"] = total;
    // Registrations count once queued, devices only once their batch is written, so devices can
    // lag behind.
    const nlohmann::json json = {
        {"installs", installs},
        {"ad_loads", s.adLoadsByPage},
        {"ad_clicks", s.adClicksByPage},
        {"push_registrations", {{"total", s.pushRegistrations}, {"devices", s.pushDevices}}},
        {"video_settings_requests", s.videoSettingsRequests},
    };
    out.contentType = kJson;
    out.body = json.dump(2) + "\n";
}

}  // namespace server
