// The video networks' settings answer, read as the form encoding the server sends.
#include "FuzzInput.h"
#include "lib/VideoRewardID.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)VideoRewardID::decodeForm(std::string(fuzz::text(data, size)));
    return 0;
}
