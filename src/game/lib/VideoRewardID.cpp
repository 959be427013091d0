/*
 * Fetches the settings of the video ad networks and passes them to the mediation. An answer goes
 * through take, which decodes it into names and values with decodeForm, and then apply, which
 * picks those for the running platform and calls one create method per network.
 */
#include "lib/VideoRewardID.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "Main.h"
#include "common/MyUtil.h"
#include "lib/VideoRewardsPlus.h"
#include "platform/web/WebAddress.h"

namespace {

// Form encoding: "+" is a space, then %XX escapes.
std::optional<std::string> formDecode(std::string text) {
    // The plus signs have to go first: a "%2B" becomes a real plus only in the second step and
    // would otherwise turn into a space.
    std::replace(text.begin(), text.end(), '+', ' ');
    return platform::web_address::percentDecode(text);
}

// A percentage that counts for the language rule: a number of 0 or more; empty reads as 0.
bool countsAsWeighted(const std::map<std::string, std::string>& values, const std::string& name) {
    auto it = values.find(name);
    if (it == values.end() || it->second == "undefined") return false;
    if (it->second.empty()) return true;
    double value = 0;
    auto [end, error] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    // The whole text has to be a number, so "50" and "0" count while "50%" and "-1" do not.
    return error == std::errc() && end == it->second.data() + it->second.size() && value >= 0;
}

}  // namespace

VideoRewardID::VideoRewardID(VideoRewardsPlus& mediation, Main& root)
    : RetryingFetch(root),
      url(MyUtil::serverUrl(root.domain, "/api_v1/get_reword_ver2.php?app_id=" + std::to_string(root.appID))),
      mediation_(mediation) {
    // Comes after url and mediation_ are set, since attemptAddress and apply use them.
    check_start();
}

// The random number makes repeated attempts usually differ in address, so a cache that goes by
// address seldom answers in the server's place.
std::string VideoRewardID::attemptAddress() { return url + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000)); }

std::optional<std::map<std::string, std::string>> VideoRewardID::decodeForm(const std::string& text) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    // The test includes the end of the text, so a trailing "&" leaves an empty last piece, which
    // has no "=" and rejects the whole text.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // Form encoding is name=value pairs: a piece without its "=" is not one.
        if (equals == std::string::npos) return std::nullopt;
        std::optional<std::string> name = formDecode(pair.substr(0, equals));
        std::optional<std::string> value = formDecode(pair.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        // A repeated name keeps its last value, and a pair with an empty name is dropped.
        if (!name->empty()) values[*name] = *value;
        start = end + 1;
    }
    return values;
}

bool VideoRewardID::take(const std::string& body) {
    const std::string text = MyUtil::trim(body);
    // An empty answer ends the work for the run: no network is set up.
    if (text.empty()) return true;
    std::optional<std::map<std::string, std::string>> values = decodeForm(text);
    // A text that cannot be decoded is refused as a whole, before the mediation is touched.
    if (!values) return false;
    apply(std::move(*values));
    return true;
}

void VideoRewardID::apply(std::map<std::string, std::string> values) {
    // When checkJP is false, a vungle or admob percentage that counts blanks the nend and maio
    // keys of the same platform and kind. For example, vungle_per_ios=0 blanks nend_key_ios and
    // maio_key_ios but leaves nend_key_ios_inter alone.
    if (!MyUtil::checkJP()) {
        for (const char* platform : {"ios", "and"}) {
            for (const char* kind : {"", "_inter"}) {
                const std::string tail = std::string("_") + platform + kind;
                if (countsAsWeighted(values, "vungle_per" + tail) || countsAsWeighted(values, "admob_per" + tail)) {
                    if (values.count("nend_key" + tail)) values["nend_key" + tail] = "";
                    if (values.count("maio_key" + tail)) values["maio_key" + tail] = "";
                }
            }
        }
    }
    std::string platform;
    // On Windows no create method is called; what is neither iOS nor Windows uses the "and" names.
    if (root_.isIOS())
        platform = "ios";
    else if (!root_.isWindows())
        platform = "and";
    else
        return;
    auto nullToBlank = [&](const std::string& name) {
        auto it = values.find(name);
        return it == values.end() || it->second == "undefined" ? std::string() : it->second;
    };
    // Gives key, zone and per, then the same three for "_inter". Index 5 for admob on iOS is 1 * 3
    // + 2, the value of admob_per_ios_inter.
    auto read = [&](const char* network) {
        std::array<std::string, 6> six;
        const std::array<const char*, 3> fields{"key", "zone", "per"};
        for (int kind = 0; kind < 2; ++kind)
            for (int f = 0; f < 3; ++f)
                six[kind * 3 + f] =
                    nullToBlank(std::string(network) + "_" + fields[f] + "_" + platform + (kind ? "_inter" : ""));
        return six;
    };
    // Each network's create method is called even when its values are all blank.
    auto v = read("vungle");
    mediation_.createVungle(v[0], v[1], v[2], v[3], v[4], v[5]);
    auto m = read("maio");
    mediation_.createMaio(m[0], m[1], m[2], m[3], m[4], m[5]);
    auto n = read("nend");
    mediation_.createNend(n[0], n[1], n[2], n[3], n[4], n[5]);
    auto a = read("admob");
    mediation_.createAdmob(a[0], a[1], a[2], a[3], a[4], a[5]);
}
