#pragma once

#include "Router.h"
#include "Site.h"

namespace server {

// Pages the game opens in the system browser: review, the three posting pages, the LINE
// friend page, the share landing page and the privacy policy.
class BrowserPages {
public:
    explicit BrowserPages(const Site& site) : site_(site) {}
    void addTo(Router& router) const;

private:
    std::string review() const;
    std::string postingPage(const Query& query, const std::string& service, const std::string& postUrl) const;
    std::string lineFriend() const;
    std::string landing() const;
    std::string privacy() const;
    std::string page(const std::string& title, const std::string& body) const;

    const Site& site_;
};

}  // namespace server
