#include "system/ads/AdPageRule.h"

#include "platform/web/WebAddress.h"

bool AdPageRule::refusedTitle(const std::string& title) {
    return title.empty() || title.find("404") != std::string::npos || title.find("Not") != std::string::npos ||
           title.find("ページが") != std::string::npos;
}

bool AdPageRule::tapLeavesThePage(const std::string& current, const std::string& adUrl, const std::string& loaded,
                                  const std::string& target) {
    const std::size_t mark = current.find("&xram=");
    const std::string cut = mark != std::string::npos && mark > 0 ? current.substr(0, mark) : current;
    // The view reports the address as it was sent, raw spaces escaped; compare like with like.
    using platform::web_address::encodeForRequest;
    return cut == encodeForRequest(adUrl) && current == encodeForRequest(loaded) && target != current && target != cut;
}
