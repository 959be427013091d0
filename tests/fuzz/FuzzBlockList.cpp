// The ad block list's answer as the server sends it, taken into the device's store and read back
// as the list the banners use: what was taken must read back entry for entry.
#include <cstdlib>

#include "FuzzInput.h"
#include "Main.h"
#include "platform/HeadlessPlatform.h"
#include "system/ads/AD_NG.h"

namespace {

class BlockList : public AD_NG {
public:
    using AD_NG::AD_NG;
    using AD_NG::take;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::HeadlessPlatform device({.dataDir = fuzz::scratch() / "blocklist"});
    static Main root(device.services(), MainSetup{.domain = "", .push_domain = ""});
    BlockList list("", root);
    std::string answer(fuzz::text(data, size));
    list.take(answer);
    std::vector<std::string> taken = list.get_ng_list();
    // A second list over the same store (the next run) reads what the first one kept.
    if (BlockList("", root).get_ng_list() != taken) std::abort();
    return 0;
}
