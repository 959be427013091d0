#include "lib/InterAdMC.h"

#include "runtime/library/Library.h"

InterAdMC::InterAdMC(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager, std::string url)
    : BaseInterAdMC(std::move(timeline), root, adManager, std::move(url)) {
    // Named after its class, so that the driver and the display tree can point at it.
    setName("InterAdMC");
}

std::shared_ptr<InterAdMC> InterAdMC::create(Main& root, AdManager& adManager, const std::string& url, int) {
    auto panel = std::make_shared<InterAdMC>(rt::Library::shared().timeline("InterAdMC"), root, adManager, url);
    panel->_ini(panel->getChildByName("ad_dummy"), panel->getChildByName("close_btn"));
    return panel;
}
