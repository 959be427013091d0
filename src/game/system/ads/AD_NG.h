#pragma once

#include <string>
#include <vector>

#include "platform/LocalStore.h"
#include "system/ads/RetryingFetch.h"

class Main;

// The ad block list: address fragments fetched from the application server and kept on the
// device in the platform store "ng_ad_string". A tap inside an ad page whose target holds one of
// them stays inside the web view.
class AD_NG : public RetryingFetch {
public:
    AD_NG(const std::string& domain, Main& root);

    std::vector<std::string> get_ng_list() const;

    std::string url;

protected:
    std::string attemptAddress() override;
    bool take(const std::string& body) override;

private:
    platform::LocalStore store_;
};
