/*
 * Keeps a stored list of text fragments and replaces it with the server's answer. The constructor
 * makes sure the stored field exists and then starts the fetch, whose body reaches take.
 * get_ng_list reads the store on each call, so the previous list serves until a new one is
 * written.
 */
#include "system/ads/AD_NG.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "platform/Services.h"

namespace {
constexpr const char* kField = "ngArray";
}

AD_NG::AD_NG(const std::string& domain, Main& root)
    : RetryingFetch(root), url(domain + "/api_v1/ad_ng_list.php"), store_(root.services().files, "ng_ad_string") {
    if (!store_.has(kField)) store_.set(kField, nlohmann::json::array());
    check_start();
}

std::vector<std::string> AD_NG::get_ng_list() const {
    std::vector<std::string> list;
    std::optional<nlohmann::json> stored = store_.get(kField);
    if (!stored || !stored->is_array()) return list;
    for (const auto& entry : *stored)
        if (entry.is_string()) list.push_back(entry.get<std::string>());
    return list;
}

std::string AD_NG::attemptAddress() { return url + "?xram=" + std::to_string(MyUtil::xGetRandom(1, 1000)); }

bool AD_NG::take(const std::string& body) {
    const std::string text = MyUtil::trim(body);
    // An empty answer keeps the list of the last run; the fetch is over all the same.
    if (text.empty()) return true;
    nlohmann::json list = nlohmann::json::array();
    std::size_t start = 0;
    for (;;) {
        // "one\r\ntwo" gives end 3 and start 5, then a last piece without a break: two entries. A
        // blank line in between is stored as an empty entry.
        const std::size_t end = text.find("\r\n", start);
        list.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    store_.set(kField, std::move(list));
    return true;
}
