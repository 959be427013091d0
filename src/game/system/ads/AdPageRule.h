#pragma once

#include <string>

// What the banners and the house ads judge alike of an ad page.
class AdPageRule {
public:
    // A page whose title is empty or holds "404", "Not" or "ページが" is an error page.
    static bool refusedTitle(const std::string& title);
    // A tap on the page itself, to be sent to the browser: the view still shows the page as it
    // was loaded (`loaded`, from `adUrl`) and the target is another address.
    static bool tapLeavesThePage(const std::string& current, const std::string& adUrl, const std::string& loaded,
                                 const std::string& target);
};
