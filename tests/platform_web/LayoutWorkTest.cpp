#include <gtest/gtest.h>

#include <string>

#include "platform/web/HtmlPage.h"

namespace {

// A titled page with a word inside `depth` tables nested one in another, each cell spanning
// `span` columns.
std::string nestedTables(int depth, int span) {
    std::string page = "<title>広告</title>";
    const std::string cell = span > 1 ? "<td colspan=" + std::to_string(span) + ">" : "<td>";
    for (int i = 0; i < depth; ++i) page += "<table><tr>" + cell;
    page += "謎解き";
    for (int i = 0; i < depth; ++i) page += "</td></tr></table>";
    return page;
}

struct NestingCase {
    const char* name;
    int depth, span;
    bool shown;
};

class PageLayoutWork : public ::testing::TestWithParam<NestingCase> {};

// A page whose layout would take the layout engine minutes is not shown, as a page that did not
// load: it has no title. Pages of a few tables are shown as they are.
TEST_P(PageLayoutWork, APageTooCostlyToLayOutIsNotShown) {
    const NestingCase& c = GetParam();
    platform::HtmlPage page(nestedTables(c.depth, c.span), "http://127.0.0.1/ad/x.php", 320, 100);
    EXPECT_EQ(page.title(), c.shown ? "広告" : "");
}

INSTANTIATE_TEST_SUITE_P(Tables, PageLayoutWork,
                         ::testing::Values(NestingCase{"ThreeDeep", 3, 1, true}, NestingCase{"EightDeep", 8, 1, true},
                                           NestingCase{"FourteenDeep", 14, 1, false},
                                           NestingCase{"SixDeepSpanningTen", 6, 10, true},
                                           NestingCase{"SixDeepSpanningAThousand", 6, 1000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
