#pragma once

#include <string>

namespace platform {

// The page's `colspan` and `rowspan` attributes brought into the HTML standard's ranges (at most
// 1000 columns, 65534 rows, and a negative one is one) before the layout engine reads them: it
// takes them as written, and an advert page with a few nested tables spanning a million columns
// would take minutes to lay out; one spanning a negative count of rows could crash it.
// Only attributes inside tags change; the page's text stays as it is.
std::string withTableSpansInRange(std::string html);

}  // namespace platform
