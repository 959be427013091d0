/*
 * Tests the web address helpers from tables: encoding an address for a request, resolving a
 * reference against its page's address, and taking the bytes out of a data address. The last must
 * tell an empty payload, which is a value, from input it refuses, which gives no value.
 */
#include <gtest/gtest.h>

#include "platform/web/WebAddress.h"

namespace {

using namespace platform::web_address;

struct Encoding {
    const char* name;
    const char* raw;
    const char* sent;
};

class EncodeForRequestTest : public ::testing::TestWithParam<Encoding> {};

TEST_P(EncodeForRequestTest, MatchesWhatABrowserSends) { EXPECT_EQ(encodeForRequest(GetParam().raw), GetParam().sent); }

// A percent sign already there is not encoded again, so %E3 does not turn into %25E3. The
// character in Utf8 is three bytes, E3 81 82, and each gets its own escape.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EncodeForRequestTest,
    ::testing::Values(Encoding{"Plain", "http://h/a.php?x=1&y=2", "http://h/a.php?x=1&y=2"},
                      Encoding{"Spaces", "http://h/a.php?ad_id=my pc id", "http://h/a.php?ad_id=my%20pc%20id"},
                      Encoding{"EscapesKept", "http://h/a%20b?q=%E3%81%82", "http://h/a%20b?q=%E3%81%82"},
                      Encoding{"Utf8", "http://h/?q=あ", "http://h/?q=%E3%81%82"},
                      Encoding{"Quotes", "http://h/?q=\"<x>`", "http://h/?q=%22%3Cx%3E%60"},
                      Encoding{"ControlBytes", "http://h/?q=a\tb\nc", "http://h/?q=a%09b%0Ac"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Resolution {
    const char* name;
    const char* base;
    const char* reference;
    const char* full;
};

class ResolveTest : public ::testing::TestWithParam<Resolution> {};

TEST_P(ResolveTest, GivesTheFullAddress) { EXPECT_EQ(resolve(GetParam().base, GetParam().reference), GetParam().full); }

// A relative reference replaces what follows the last slash of the base's path, so a.php gives way
// to landing.php. A rooted one keeps the scheme, host and port, here h:8, and drops the base's
// path and query.
INSTANTIATE_TEST_SUITE_P(References, ResolveTest,
                         ::testing::Values(Resolution{"Full", "http://h/ad/a.php?x=1", "https://o/p", "https://o/p"},
                                           Resolution{"Rooted", "http://h:8/ad/a.php?x=1", "/prof/app.php?id=2",
                                                      "http://h:8/prof/app.php?id=2"},
                                           Resolution{"Relative", "http://h/ad/kabemi/a.php", "landing.php?id=1",
                                                      "http://h/ad/kabemi/landing.php?id=1"},
                                           Resolution{"NoBase", "", "http://h/x", "http://h/x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataBytesTest, DecodesBase64AndPercentPayloadsAndRefusesTheRest) {
    EXPECT_EQ(dataBytes("data:image/svg+xml;base64,PHN2Zz4="), "<svg>");
    EXPECT_EQ(dataBytes("data:text/plain,a%20b"), "a b");
    EXPECT_EQ(dataBytes("data:,"), "");
    // Refused in turn: another scheme, a missing comma before the payload, characters outside the
    // base64 alphabet, and an escape with one digit.
    EXPECT_FALSE(dataBytes("http://h/x.png"));
    EXPECT_FALSE(dataBytes("data:image/png;base64"));
    EXPECT_FALSE(dataBytes("data:image/png;base64,!!!"));
    EXPECT_FALSE(dataBytes("data:text/plain,bad%2"));
}

}  // namespace
