// What kabemi-server reads of a request it does not trust: the first line as a Range header,
// the rest as a query string, read through every key the pages ask for. A value handed on must
// be UTF-8 without NUL, a number must lie within its bounds, a colour must be six hexadecimal
// digits, and a range must lie within the body it cuts.
#include <cstdlib>
#include <initializer_list>

#include "FuzzInput.h"
#include "server/ByteRange.h"
#include "server/Query.h"

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void checkRange(std::string_view header) {
    for (std::size_t size : {0, 1, 33, 1314}) {
        const server::ByteRange range = server::ByteRange::of(header, size);
        if (range.kind == server::ByteRange::Kind::Part && (range.first > range.last || range.last >= size)) {
            std::abort();
        }
    }
}

void checkQuery(std::string_view raw) {
    const server::Query query(raw);
    for (const char* key : {"app_id", "d_w", "d_h", "xram", "ad_id", "width", "height", "all_width", "icon_width",
                            "bgcolor", "textcolor", "os", "ram", "registration_id", "page", "id", "in_msg"}) {
        if (const auto value = query.find(key)) {
            if (!server::isValidUtf8(*value) || value->find('\0') != std::string::npos) std::abort();
        }
        const int n = query.integer(key, -7, 1, 4096);
        if (n != -7 && (n < 1 || n > 4096)) std::abort();
        try {
            const int checked = query.checkedInteger(key, 0, 0, 99999999);
            if (checked < 0 || checked > 99999999) std::abort();
        } catch (const server::BadRequest&) {
        }
        const std::string colour = query.colour(key, "123456");
        if (colour.size() != 6) std::abort();
        for (char c : colour) {
            if (!isHex(c)) std::abort();
        }
    }
    if (server::percentDecode(server::percentEncode(raw)) != std::string(raw)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const std::size_t line = input.find('\n');
    checkRange(input.substr(0, line));
    checkQuery(line == std::string_view::npos ? std::string_view() : input.substr(line + 1));
    return 0;
}
