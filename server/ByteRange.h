#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// A Range header read as a static file server reads it: one "bytes=" range is served as 206;
// a range past the end is 416; several ranges, other units or a malformed header are
// ignored and the whole body is served with 200.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::size_t first = 0;
    std::size_t last = 0;  // inclusive

    static ByteRange of(std::string_view header, std::size_t size);
};

}  // namespace server
