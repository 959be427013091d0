#include "server/Query.h"

#include <gtest/gtest.h>

namespace {

using server::BadRequest;
using server::Query;

TEST(ServerQuery, DecodesTheGamesEscapingWithPlusKept) {
    // The game's escape keeps "+" and turns a space into %20.
    const Query q("in_msg=a%20b+c%E3%81%82&empty=&flag&x=1=2&%61pp=escaped-key");
    EXPECT_EQ(q.text("in_msg"), "a b+c\xE3\x81\x82");
    EXPECT_TRUE(q.has("empty"));
    EXPECT_EQ(q.text("empty"), "");
    EXPECT_TRUE(q.has("flag"));  // "/vx-friend?142-banner" has a bare key
    EXPECT_EQ(q.text("x"), "1=2");
    EXPECT_EQ(q.text("app"), "escaped-key");
    EXPECT_FALSE(q.has("absent"));
}

// A broken value is present but unusable; it never spoils the keys around it.
TEST(ServerQuery, BrokenValuesReadAsAbsentAndLeaveTheOthersAlone) {
    for (const char* broken : {"%", "%4", "%zz", "%C3%28", "%ED%A0%80", "%C0%AF", "%F8%88%80%80%80", "x%00y", "100%"}) {
        const std::string raw = std::string("before=1&a=") + broken + "&after=2";
        const Query q(raw);
        EXPECT_TRUE(q.has("a")) << broken;
        EXPECT_EQ(q.find("a"), std::nullopt) << broken;
        EXPECT_EQ(q.integer("before", 0, 0, 9), 1) << broken;
        EXPECT_EQ(q.integer("after", 0, 0, 9), 2) << broken;
    }
}

TEST(ServerQuery, ReadsNumbersWithinTheirRangeOrFallsBack) {
    const Query q("w=540&esc=%35%34&neg=-1&big=99999999999&frac=1.5&txt=abc&blank=&pct=5%");
    EXPECT_EQ(q.integer("w", 0, 1, 4096), 540);
    EXPECT_EQ(q.integer("esc", 0, 1, 4096), 54);
    EXPECT_EQ(q.integer("absent", 77, 1, 4096), 77);
    for (const char* key : {"neg", "big", "frac", "txt", "blank", "pct"}) {
        EXPECT_EQ(q.integer(key, 77, 1, 4096), 77) << key;
        EXPECT_THROW(q.checkedInteger(key, 0, 1, 4096), BadRequest) << key;
    }
    EXPECT_EQ(q.checkedInteger("absent", 5, 1, 4096), 5);
    EXPECT_EQ(q.checkedInteger("w", 5, 1, 4096), 540);
}

TEST(ServerQuery, ReadsColoursAsSixHexDigitsOrFallsBack) {
    const Query q("ok=a0B1c2&short=FFF&bad=GGGGGG&hash=%23FFFFF");
    EXPECT_EQ(q.colour("ok", "000000"), "a0B1c2");
    EXPECT_EQ(q.colour("absent", "FFFFFF"), "FFFFFF");
    for (const char* key : {"short", "bad", "hash"}) EXPECT_EQ(q.colour(key, "123456"), "123456") << key;
}

TEST(ServerPercentCoding, EncodesEverythingButUnreservedAndRoundTrips) {
    const std::string text = "a b&c=d+e/f~g_h.i-j\r\nあ";
    const std::string encoded = server::percentEncode(text);
    EXPECT_EQ(encoded.find_first_of(" &=+/\r\n"), std::string::npos);
    EXPECT_EQ(server::percentDecode(encoded), text);
    EXPECT_EQ(server::percentEncode("~-._"), "~-._");
}

TEST(ServerUtf8, AcceptsWellFormedTextOnly) {
    EXPECT_TRUE(server::isValidUtf8("plain"));
    EXPECT_TRUE(server::isValidUtf8("\xE3\x81\x82\xF0\x9F\x98\x80"));
    EXPECT_FALSE(server::isValidUtf8("\xE3\x81"));          // cut short
    EXPECT_FALSE(server::isValidUtf8("\x80"));              // lone continuation byte
    // These bytes spell U+110000, one past the last code point.
    EXPECT_FALSE(server::isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
