#pragma once

#include "Router.h"
#include "Site.h"

#include <string>

namespace server {

// The plain-text answers the game reads itself: video network settings, ad block list,
// movie address, install report, push registration; and the statistics of all records.
class ServiceEndpoints {
public:
    explicit ServiceEndpoints(const Site& site);
    void addTo(Router& router) const;

private:
    void videoSettings(const Query& query, Answer& out) const;
    void install(const Query& query, Answer& out) const;
    void pushRegistration(const Query& query, Answer& out) const;
    void stats(const Request& request, Answer& out) const;

    const Site& site_;
    // Answers that depend on the configuration alone, written once.
    std::string videoSettings_;
    std::string blockList_;
    std::string movieUrl_;
};

}  // namespace server
