/*
 * Checks the small number and text helpers against fixed expected values. The number half covers
 * random ranges, digit grouping, zero padding and splitting seconds into clock parts; the text
 * half covers trimming, splitting into tables and replacing. The table helpers leave entry 0 as
 * padding by default, so rows and cells count from 1.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/MyUtil.h"
#include "lib/KUtil.h"

TEST(MyUtilNumbers, RandomIntegersCoverBothEnds) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(MyUtil::xGetRandom(1, 1), 1);
    std::set<int> seen;
    // With 2000 draws over four values, missing one of them by chance is practically impossible,
    // so the size check shows that both 0 and 3 can come up.
    for (int i = 0; i < 2000; ++i) {
        int r = MyUtil::xGetRandom(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 4u);
    for (int i = 0; i < 200; ++i) {
        int r = MyUtil::xGetRandom(-5, -3);
        ASSERT_TRUE(r >= -5 && r <= -3) << r;
    }
}

TEST(MyUtilNumbers, Formats) {
    struct Case {
        std::string got, expected;
    };
    // numberFormat groups each run of digits from its right end, also after the point, so 5678
    // there becomes 5,678. formatZero pads the whole part and sets the sign in front, so -0.00025
    // at width 3 gives -000.00025; a longer whole number keeps its last digits, and at most 25
    // zeros are added. numberFormatJP splits into groups of four digits. Han2Zen widens the digits
    // and leaves the letters and the point.
    const Case cases[] = {
        {MyUtil::numberFormat(1234567), "1,234,567"},
        {MyUtil::numberFormat(999), "999"},
        {MyUtil::numberFormat(1000), "1,000"},
        {MyUtil::numberFormat(-1234), "-1,234"},
        {MyUtil::numberFormat(1234.5678), "1,234.5,678"},
        {MyUtil::numberFormat(49999999), "49,999,999"},
        {MyUtil::numberFormat(0.0001), "0.0,001"},
        {MyUtil::numberFormat(1e-7), "1e-7"},
        {MyUtil::numberFormat(1.5e21), "1.5e+21"},
        {MyUtil::formatZero(7, 3), "007"},
        {MyUtil::formatZero(-7, 3), "-007"},
        {MyUtil::formatZero(12345, 3), "345"},
        {MyUtil::formatZero(3.5, 2), "03.5"},
        {MyUtil::formatZero(5, 40), std::string(25, '0') + "5"},
        {MyUtil::formatZero(0.0001, 2), "00.0001"},
        {MyUtil::formatZero(-0.00025, 3), "-000.00025"},
        {MyUtil::formatZero(0.000001, 1), "0.000001"},
        {MyUtil::numberFormatJP(123456789), "1億2345万6789"},
        {MyUtil::numberFormatJP(100000000), "1億0000万0000"},
        {MyUtil::numberFormatJP(9999), "9999"},
        {MyUtil::numberFormatJP(10000), "1万0000"},
        {MyUtil::numberFormatJP(1e16), "9999兆9999億9999万9999"},
        {MyUtil::numberFormatJP(1e20), "1垓0000京0000兆0000億0000万0000"},
        {MyUtil::Han2Zen("No.2026年"), "No.\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96年"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(MyUtilNumbers, SecondsToHoursMinutesSeconds) {
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not wrap at 24, so 90000 gives 25, and they may take
    // three digits; a negative time counts as zero.
    EXPECT_EQ(MyUtil::secToArray(3725), (std::array<std::string, 3>{"01", "02", "05"}));
    EXPECT_EQ(MyUtil::secToArray(90000), (std::array<std::string, 3>{"25", "00", "00"}));
    EXPECT_EQ(MyUtil::secToArray(0), (std::array<std::string, 3>{"00", "00", "00"}));
    EXPECT_EQ(MyUtil::secToArray(-4), (std::array<std::string, 3>{"00", "00", "00"}));
    EXPECT_EQ(MyUtil::secToArray(360000), (std::array<std::string, 3>{"100", "00", "00"}));
}

TEST(MyUtilTexts, TrimKeepsTabsAndWideSpaces) {
    EXPECT_EQ(MyUtil::trim(" \r\n \n"), "");
    EXPECT_EQ(MyUtil::trim("\tx \r"), "\tx");
    EXPECT_EQ(MyUtil::trim("\xE3\x80\x80x\n"), "\xE3\x80\x80x");
}

TEST(MyUtilTexts, SplittingIntoTables) {
    // The third argument is the number of empty cells put in front, 1 by default. With the
    // default, the text is trimmed and reading stops at the first empty cell, so c is lost; with 0
    // the empty cell is kept and c follows it.
    EXPECT_EQ(MyUtil::textToArray(" a,b,,c \n", ","), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(MyUtil::textToArray("a,b,,c", ",", 0), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(MyUtil::textToArray("a,b", ",", 3), (std::vector<std::string>{"", "", "", "a", "b"}));
    // An empty line ends the table, so "lost" is dropped and the size is entry 0 plus two rows.
    // Each line is trimmed as a whole, which is why "c " keeps its inner space.
    auto table = MyUtil::textToArrayArray("a,b\r c ,d,,e\r\rlost", ",");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1], (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(table[2], (std::vector<std::string>{"", "c ", "d"}));
}

TEST(KUtilTexts, ReplaceScansLeftToRightWithoutOverlaps) {
    EXPECT_EQ(KUtil::xReplace("areturnb", "return", "\r"), "a\rb");
    // The replacement contains the search text, so scanning inserted text again would never end.
    EXPECT_EQ(KUtil::xReplace("returnreturn", "return", "return!"), "return!return!");
    EXPECT_EQ(KUtil::xReplace("aaaa", "aa", "a"), "aa");
    // An empty search text leaves the input as it is.
    EXPECT_EQ(KUtil::xReplace("x", "", "y"), "x");
    EXPECT_EQ(KUtil::xReplace("", "a", "b"), "");
}
