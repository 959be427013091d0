#pragma once

#include "Router.h"
#include "Site.h"

#include <array>

namespace server {

// The banner and interstitial pages under /ad/<prefix>/, the two house ad pages, and the
// landing pages their links lead to. Every page load and every landing visit is recorded.
class AdPages {
public:
    explicit AdPages(const Site& site) : site_(site) {}
    void addTo(Router& router) const;

private:
    struct Format;
    static const std::array<Format, 6>& formats();
    Answer banner(const Format& format, const Query& query) const;
    Answer adLanding(const Query& query) const;
    Answer houseAd(const Query& query) const;
    Answer wall(const Query& query) const;
    Answer appLanding(const Query& query) const;

    const Site& site_;
};

}  // namespace server
