#pragma once

#include "Router.h"
#include "Site.h"

namespace server {

// The plain-text answers the game reads itself: video network settings, ad block list,
// movie address, install report, push registration; and the statistics of all records.
class ServiceEndpoints {
public:
    explicit ServiceEndpoints(const Site& site) : site_(site) {}
    void addTo(Router& router) const;

private:
    Answer videoSettings(const Query& query) const;
    Answer blockList() const;
    Answer movieUrl() const;
    Answer install(const Query& query) const;
    Answer pushRegistration(const Query& query) const;
    Answer stats(const Request& request) const;

    const Site& site_;
};

}  // namespace server
