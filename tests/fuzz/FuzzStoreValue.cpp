// A stored row as the store reads it back: the input's first line is the type column, the rest
// the value column. Writing loses only what the format cannot hold (a not-a-number entry is
// written empty and reads back as 0), so from the second write on, what is written must read
// back as the same value and write the same text again.
#include <cstdlib>

#include "FuzzInput.h"
#include "system/store/StoreCodec.h"

namespace {

StoreCodec::Encoded rewrite(const StoreCodec::Encoded& row) {
    return StoreCodec::encode(StoreCodec::decode(row.type, row.text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::text(data, size);
    std::size_t cut = input.find('\n');
    StoreCodec::Encoded row{std::string(input.substr(0, cut)),
                            cut == std::string_view::npos ? std::string() : std::string(input.substr(cut + 1))};
    StoreCodec::Encoded settled = rewrite(rewrite(row));
    StoreCodec::Encoded again = rewrite(settled);
    if (again.type != settled.type || again.text != settled.text) std::abort();
    return 0;
}
