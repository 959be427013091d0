#include "platform/web/LayoutWork.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

// How many times the layout engine lays out what a table holds.
constexpr std::size_t kTableLayouts = 3;

// (As the layout engine takes it, within the HTML standard's 1000.)
std::size_t spannedColumns(const litehtml::element& e) {
    const litehtml::tchar_t* span = e.get_attr("colspan");
    return span ? std::size_t(std::clamp(std::strtol(span, nullptr, 10), 1L, 1000L)) : 1;
}

bool isTable(const litehtml::element& e) {
    const litehtml::style_display display = e.get_display();
    return display == litehtml::display_table || display == litehtml::display_inline_table;
}

}  // namespace

bool layoutWithin(const litehtml::element::ptr& root, std::size_t budget) {
    // (Walked with a list of its own: a page may nest deeper than the stack would go.)
    std::vector<std::pair<litehtml::element::ptr, std::size_t>> left{{root, 1}};
    std::size_t work = 0;
    while (!left.empty()) {
        auto [element, times] = std::move(left.back());
        left.pop_back();
        // (Past the budget before `times` can grow large: each level multiplies it by three.)
        const std::size_t columns = spannedColumns(*element);
        work += times * columns * columns;
        if (work > budget) return false;
        const std::size_t inside = isTable(*element) ? times * kTableLayouts : times;
        for (std::size_t i = 0; i < element->get_children_count(); ++i)
            left.emplace_back(element->get_child(int(i)), inside);
    }
    return true;
}

}  // namespace platform
