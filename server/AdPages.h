#pragma once

#include "Router.h"
#include "Site.h"

#include <array>
#include <string>
#include <vector>

namespace server {

// The banner and interstitial pages under /ad/<prefix>/, the two house ad pages, and the
// landing pages their links lead to. Every page load and every landing visit is recorded.
// What a page shares with every other page of its creative is written once, up front; a
// request only appends its sizes, colours and link to the connection's buffer.
class AdPages {
public:
    explicit AdPages(const Site& site);
    void addTo(Router& router) const;

private:
    struct Format;
    // A creative's text as the pages show it, escaped once.
    struct Look {
        std::string title;
        std::string text;
        std::string emblem;
        std::vector<std::string> pageTitles;  // per banner family, unescaped
    };
    static const std::array<Format, 6>& formats();
    static Look lookOf(const Creative& creative);
    void banner(const Format& format, const Query& query, Answer& out) const;
    void adLanding(const Query& query, Answer& out) const;
    void houseAd(const Query& query, Answer& out) const;
    void wall(const Query& query, Answer& out) const;
    void appLanding(const Query& query, Answer& out) const;

    const Site& site_;
    std::vector<Look> looks_;  // one per creative, in order
    Look houseLook_;
    std::string landingLink_;  // the escaped start of every landing link, up to "page="
};

}  // namespace server
