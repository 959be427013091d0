#pragma once

#include <map>
#include <optional>
#include <string>

#include "system/ads/RetryingFetch.h"

class Main;
class VideoRewardsPlus;

// Fetches the video networks' keys, zones and percentages from the application server once
// per run and sets the networks up through the mediation.
class VideoRewardID : public RetryingFetch {
public:
    VideoRewardID(VideoRewardsPlus& mediation, Main& root);

    // name=value pairs of form encoding; nothing when the text is not form encoding.
    static std::optional<std::map<std::string, std::string>> decodeForm(const std::string& text);

    std::string url;

protected:
    std::string attemptAddress() override;
    bool take(const std::string& body) override;

private:
    void apply(std::map<std::string, std::string> values);

    VideoRewardsPlus& mediation_;
};
