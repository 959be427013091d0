#pragma once

#include "Config.h"
#include "RecordStore.h"

#include <string>

namespace server {

// What every group of pages works from.
struct Site {
    const Config& config;
    std::string baseUrl;  // no trailing "/"
    RecordStore& records;

    std::string landingUrl() const { return baseUrl + "/vx-" + config.prefix; }
};

}  // namespace server
