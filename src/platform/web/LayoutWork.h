#pragma once

#include <litehtml/litehtml.h>

#include <cstddef>

namespace platform {

// Whether laying out the parsed page under `root` stays within `budget`, roughly a count of
// elements laid out. The layout engine lays a table's cells out several times over (for its
// columns' least and most widths, then at their widths), and the cells of a table inside a table
// as many times again for each; and a cell spanning many columns costs it far more than one
// (fuzzed pages of tables nested a few deep, spanning a thousand columns, took a minute). So an
// element counts three times over for each table around it, and a cell spanning columns as the
// square of their count: a rough bound, far above any advert page.
bool layoutWithin(const litehtml::element::ptr& root, std::size_t budget);

}  // namespace platform
