#include <gtest/gtest.h>

#include <string>

#include "platform/web/TableSpans.h"

namespace {

struct SpanCase {
    const char* page;
    const char* expected;
};

class TableSpansTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(TableSpansTest, BringsSpansIntoTheStandardsRange) {
    EXPECT_EQ(platform::withTableSpansInRange(GetParam().page), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TableSpansTest,
    ::testing::Values(
        SpanCase{"<td colspan=999999 rowspan=9999999>", "<td colspan=1000 rowspan=65534>"},
        SpanCase{"<TD COLSPAN = \"1001\" RowSpan='65535'>", "<TD COLSPAN = \"1000\" RowSpan='65534'>"},
        // Read past a sign and the spaces inside quotes, as the engine reads them.
        SpanCase{"<td colspan=+999999 rowspan=\"  70000\">", "<td colspan=+1000 rowspan=\"  65534\">"},
        // Negative: one column or row.
        SpanCase{"<td colspan='-3' rowspan=-6>", "<td colspan='1' rowspan=1>"},
        // In range, or not a number the engine would read as a large one: left as written.
        SpanCase{"<td colspan=1000 rowspan=65534>", "<td colspan=1000 rowspan=65534>"},
        SpanCase{"<td colspan=0001000 rowspan=->", "<td colspan=0001000 rowspan=->"},
        SpanCase{"<td colspan=x99999>", "<td colspan=x99999>"},
        // Only attributes: the page's text, other attributes and values that merely mention a span.
        SpanCase{"<p>colspan=999999</p>", "<p>colspan=999999</p>"},
        SpanCase{"<td title=\"a colspan=5000\" data-colspan=5000>", "<td title=\"a colspan=5000\" data-colspan=5000>"},
        SpanCase{"<td colspan=5000", "<td colspan=1000"},
        // A quote that opens no value (not after '=') leaves the rest of the tag read as attributes.
        SpanCase{"<td\"w colspan=5000>x\"<td colspan=7000>", "<td\"w colspan=1000>x\"<td colspan=1000>"}));

}  // namespace
