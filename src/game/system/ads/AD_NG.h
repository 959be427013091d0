#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/Listeners.h"
#include "platform/LocalStore.h"

namespace platform {
class Timer;
}
class Main;

// The ad block list: address fragments fetched from the application server and kept on the
// device in the platform store "ng_ad_string". A tap inside an ad page whose target holds one of
// them stays inside the web view.
class AD_NG {
public:
    static constexpr int TIMEOUT_MS = 10000;
    static constexpr int RETRY_MS = 15000;

    AD_NG(const std::string& domain, Main& root);
    ~AD_NG();
    AD_NG(const AD_NG&) = delete;
    AD_NG& operator=(const AD_NG&) = delete;

    std::vector<std::string> get_ng_list() const;
    void check_start();
    // On every resume: arms the retry owed by a failure while the game was suspended.
    void _fukki();

    std::string url;
    int chudanFlg = 0;

private:
    void answered(const platform::HttpResponse& response);
    void failed();
    void detach();
    void armRetry();

    Main& root_;
    platform::LocalStore store_;
    std::shared_ptr<platform::Timer> timeout_;
    std::shared_ptr<platform::Timer> retry_;
    std::optional<platform::RequestId> request_;
    platform::ListenerId timeoutListener_ = 0;
    platform::ListenerId retryListener_ = 0;
};
