#pragma once

#include <litehtml/litehtml.h>

#include <cstddef>

namespace platform {

// Whether laying out the parsed page under `root` stays within `budget`, as a count of elements
// laid out. The layout engine lays a table's cells out several times over (for its columns'
// least and most widths, then at their widths), and the cells of a table inside a table as many
// times again for each: a page of tables nested a dozen deep, wide with spanned columns, takes
// minutes. So an element counts three times over for each table around it, and a cell once for
// each column it spans.
bool layoutWithin(const litehtml::element::ptr& root, std::size_t budget);

}  // namespace platform
