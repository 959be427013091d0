/*
 * Answers the game's own requests for plain data, and shows counts of what was recorded. addTo
 * ties each address to a private method through a lambda that holds this object, so the object
 * must outlive the router's use of it. The methods keep no state: settings come from site_.config
 * and reports go to site_.records. A BadRequest is thrown before anything is recorded, and serve
 * in Server.cpp turns it into a 400.
 */
#include "ServiceEndpoints.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

constexpr int kMaxCounter = 99999999;

// Compares without leaking, through its duration, how much of a secret matched.
bool sameSecret(std::string_view a, std::string_view b) {
    // Unequal lengths set a bit that the loop cannot clear, as it only ORs: "ab" against "abc"
    // matches on both bytes and still gives false.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    }
    return difference == 0;
}

}  // namespace

void ServiceEndpoints::addTo(Router& router) const {
    router.add("/api_v1/get_reword_ver2.php", [this](const Request& r) { return videoSettings(r.query); });
    router.add("/api_v1/ad_ng_list.php", [this](const Request&) { return blockList(); });
    router.add("/api_v1/get_movie_urlstall.php", [this](const Request&) { return movieUrl(); });
    router.add("/install/" + site_.config.prefix + "_install.php",
               [this](const Request& r) { return install(r.query); });
    router.add("/APN/regist.php", [this](const Request& r) { return pushRegistration(r.query); });
    router.add("/admin/stats", [this](const Request& r) { return stats(r); });
}

// Form encoding: name=value pairs joined by "&", every value percent-encoded.
Answer ServiceEndpoints::videoSettings(const Query& query) const {
    site_.records.recordVideoSettingsRequest(query.integer("app_id", 0, 0, kMaxCounter));
    std::string body;
    for (const auto& [name, value] : site_.config.videoSettings) {
        // Only values are encoded, so a configured name must not hold "&" or "=" itself.
        if (!body.empty()) body += '&';
        body += name + "=" + percentEncode(value);
    }
    return textAnswer(body);
}

// One fragment a line, lines ended by CR LF.
Answer ServiceEndpoints::blockList() const {
    std::string body;
    for (const std::string& entry : site_.config.blockList) body += entry + "\r\n";
    return textAnswer(body);
}

// The game keeps the answer as it comes, so nothing is added around the address.
Answer ServiceEndpoints::movieUrl() const {
    // landingUrl is worked out per request because Server::Impl::start fills baseUrl only after
    // the port is bound, later than addTo.
    return textAnswer(site_.config.movieUrl.empty() ? site_.landingUrl() : site_.config.movieUrl);
}

Answer ServiceEndpoints::install(const Query& query) const {
    const int os = query.integer("os", 0, 1, 2);
    if (os == 0) throw BadRequest("install report without os");
    site_.records.recordInstall(os, query.integer("ram", 0, 0, kMaxCounter));
    return textAnswer("OK");
}

Answer ServiceEndpoints::pushRegistration(const Query& query) const {
    const std::string token = query.text("registration_id");
    if (token.empty()) throw BadRequest("push registration without a device token");
    const std::string appId = query.text("app_id");
    const std::string clientId = query.text("client_id");
    const std::string apnDiv = query.text("apn_div");
    site_.records.recordPushRegistration({token, appId, clientId, apnDiv});
    return textAnswer("OK");
}

Answer ServiceEndpoints::stats(const Request& request) const {
    const std::string& token = site_.config.adminToken;
    // With an empty adminToken no header is asked for; otherwise the whole header must equal
    // "Bearer " plus the token. The 401 has no body, so send puts an error page in its place.
    if (!token.empty() && !sameSecret(request.authorization, "Bearer " + token)) return textAnswer({}, 401);
    const Stats s = site_.records.stats();
    nlohmann::json installs = nlohmann::json::object();
    long long total = 0;
    for (const auto& [os, n] : s.installsByOs) {
        // This assigns and does not add, so each key must come from one os value; install asks for
        // 1 or 2. Counts of 3 and 5 give ios 3, other 5 and total 8.
        installs[os == 1 ? "ios" : "other"] = n;
        total += n;
    }
    installs["total"] = total;
    const nlohmann::json json = {
        {"installs", installs},
        {"ad_loads", s.adLoadsByPage},
        {"ad_clicks", s.adClicksByPage},
        {"push_registrations", {{"total", s.pushRegistrations}, {"devices", s.pushDevices}}},
        {"video_settings_requests", s.videoSettingsRequests},
    };
    return {200, "application/json", json.dump(2) + "\n"};
}

}  // namespace server
