#include "system/ads/AD_NG.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "platform/Services.h"

namespace {
constexpr const char* kField = "ngArray";
}

AD_NG::AD_NG(const std::string& domain, Main& root)
    : url(domain + "/api_v1/ad_ng_list.php"), root_(root), store_(root.services().files, "ng_ad_string") {
    if (!store_.has(kField)) store_.set(kField, nlohmann::json::array());
    timeout_ = root_.services().timers.create(TIMEOUT_MS, 1);
    retry_ = root_.services().timers.create(RETRY_MS, 0);
    check_start();
}

AD_NG::~AD_NG() {
    detach();
    if (retryListener_) retry_->removeListener(retryListener_);
}

std::vector<std::string> AD_NG::get_ng_list() const {
    std::vector<std::string> list;
    std::optional<nlohmann::json> stored = store_.get(kField);
    if (!stored || !stored->is_array()) return list;
    for (const auto& entry : *stored)
        if (entry.is_string()) list.push_back(entry.get<std::string>());
    return list;
}

void AD_NG::check_start() {
    detach();
    if (retryListener_) retry_->removeListener(std::exchange(retryListener_, 0));
    const std::string address = url + "?xram=" + std::to_string(MyUtil::xGetRandom(1, 1000));
    request_ = root_.services().http.get(address, 0, [this](const platform::HttpResponse& r) {
        request_.reset();
        if (r.ok()) answered(r);
        else failed();
    });
    timeoutListener_ = timeout_->onTick([this] { failed(); });
    timeout_->reset();
    timeout_->start();
}

void AD_NG::answered(const platform::HttpResponse& response) {
    detach();
    const std::string text = MyUtil::trim(response.body);
    if (text.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        list.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    store_.set(kField, std::move(list));
}

void AD_NG::failed() {
    detach();
    if (root_.chudanFlg == 0) armRetry();
    else chudanFlg = 1;
}

void AD_NG::_fukki() {
    if (chudanFlg != 1) return;
    chudanFlg = 0;
    armRetry();
}

void AD_NG::armRetry() {
    if (!retryListener_) retryListener_ = retry_->onTick([this] { check_start(); });
    retry_->start();
}

void AD_NG::detach() {
    if (request_) root_.services().http.abort(*request_);
    request_.reset();
    if (timeoutListener_) timeout_->removeListener(std::exchange(timeoutListener_, 0));
    timeout_->stop();
}
