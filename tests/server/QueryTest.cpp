/*
 * Checks how a raw query string becomes named values, and how percent coding and UTF-8 checking
 * behave beneath it. Broken escapes and broken text already fail in parse, while a bad number or
 * colour fails only when it is asked for. Fallbacks stand in for absent names, not for unusable
 * values.
 */
#include "server/Query.h"

#include <gtest/gtest.h>

namespace {

using server::BadRequest;
using server::Query;

TEST(ServerQuery, DecodesTheGamesEscapingWithPlusKept) {
    // The game's escape keeps "+" and turns a space into %20.
    const Query q = Query::parse("in_msg=a%20b+c%E3%81%82&empty=&flag&x=1=2");
    EXPECT_EQ(q.text("in_msg"), "a b+c\xE3\x81\x82");
    EXPECT_TRUE(q.has("empty"));
    EXPECT_EQ(q.text("empty"), "");
    EXPECT_TRUE(q.has("flag"));  // "/vx-friend?142-banner" has a bare key
    // Only the first "=" splits name from value.
    EXPECT_EQ(q.text("x"), "1=2");
    EXPECT_FALSE(q.has("absent"));
}

TEST(ServerQuery, RefusesBrokenEscapesAndText) {
    for (const char* raw :
         {"a=%", "a=%4", "a=%zz", "a=%C3%28", "a=%ED%A0%80", "a=%C0%AF", "a=%F8%88%80%80%80", "%=1", "a=x%00y"}) {
        EXPECT_THROW(Query::parse(raw), BadRequest) << raw;
    }
}

TEST(ServerQuery, ReadsNumbersWithinTheirRange) {
    const Query q = Query::parse("w=540&neg=-1&big=99999999999&frac=1.5&txt=abc&blank=");
    EXPECT_EQ(q.integer("w", 0, 1, 4096), 540);
    EXPECT_EQ(q.integer("absent", 77, 1, 4096), 77);
    // "blank" is present but empty, so it is refused instead of taking the fallback.
    for (const char* key : {"neg", "big", "frac", "txt", "blank"}) {
        EXPECT_THROW(q.integer(key, 0, 1, 4096), BadRequest) << key;
    }
}

TEST(ServerQuery, ReadsColoursAsSixHexDigits) {
    // "hash" decodes to "#FFFFF", which is six characters long, so a length check alone would let
    // it through.
    const Query q = Query::parse("ok=a0B1c2&short=FFF&bad=GGGGGG&hash=%23FFFFF");
    EXPECT_EQ(q.colour("ok", "000000"), "a0B1c2");
    EXPECT_EQ(q.colour("absent", "FFFFFF"), "FFFFFF");
    for (const char* key : {"short", "bad", "hash"}) EXPECT_THROW(q.colour(key, "000000"), BadRequest) << key;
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
