/*
 * Pins down the rules of StoreValue: how it converts to integers, numbers, text and booleans, how
 * two values compare, and how typed vectors treat their entries. Comparison comes in two kinds, a
 * loose one for plain values and a strict one for lists, which also looks at element types.
 * Entries of a typed vector are converted on the way in, so the conversion rules tested first also
 * explain the vector tests. The last test covers StoreData, the map from keys to such values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ContentTestSupport.h"
#include "system/store/StoreData.h"
#include "system/store/StoreValue.h"

using Elem = StoreValue::Elem;
using Kind = StoreValue::Kind;

// A text has to be a number as a whole, apart from spaces around it, so "3abc" gives 0 and not 3.
// Missing values and null give 0 too.
TEST(StoreValueConversion, IntegerConversionReadsWholeTextsAndMakesTheRestZero) {
    struct Case {
        StoreValue value;
        int expected;
    };
    // Fractions are cut towards zero and large numbers wrap at 32 bits. 4294967301 is 2^32 + 5 and
    // gives 5, while 2147483648 is 2^31 and lands on the lowest integer.
    const Case cases[] = {
        {StoreValue(), 0},         {StoreValue(nullptr), 0}, {StoreValue(true), 1},      {StoreValue("3"), 3},
        {StoreValue(" 12 "), 12},  {StoreValue("0x1A"), 26}, {StoreValue("abc"), 0},     {StoreValue("3abc"), 0},
        {StoreValue(""), 0},       {StoreValue(3.9), 3},     {StoreValue(-3.9), -3},     {StoreValue("-3.9"), -3},
        {StoreValue("1e3"), 1000}, {StoreValue(4294967301.0), 5}, {StoreValue(2147483648.0), -2147483648},
        {StoreValue(std::numeric_limits<double>::quiet_NaN()), 0},
        {StoreValue(std::numeric_limits<double>::infinity()), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.toInt(), c.expected) << "from " << c.value.toText();
}

TEST(StoreValueConversion, NumbersAreWrittenAsTheClassicRuntimeWritesThem) {
    // The shortest digits that read back to the same number; plain from 1e-6 up to below 1e21,
    // an exponent outside.
    struct Case {
        double number;
        const char* text;
    };
    // Two rows look odd but are right. Negative zero loses its sign, and 9007199254740993 is 2^53
    // + 1, which a double cannot hold, so the literal is already the even number below it.
    const Case cases[] = {
        {3.0, "3"},
        {-0.0, "0"},
        {100, "100"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {123456789012.0, "123456789012"},
        {9007199254740993.0, "9007199254740992"},
        {0.0001, "0.0001"},
        {-0.00001, "-0.00001"},
        {0.000001, "0.000001"},
        {0.000001234, "0.000001234"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1.5e-10, "-1.5e-10"},
        {5e-324, "5e-324"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {999999999999999900000.0, "999999999999999900000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {-2e22, "-2e+22"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreValue::numberText(c.number), c.text);
        // NaN equals nothing, itself included, so it cannot be checked by reading it back.
        // Negative zero passes because 0 and -0 compare equal.
        if (std::isfinite(c.number)) {
            EXPECT_EQ(StoreValue::parseNumber(c.text), c.number) << c.text;
        }
    }
}

TEST(StoreValueConversion, NumberTextsThatDoNotReadAsNumbers) {
    EXPECT_TRUE(std::isnan(StoreValue::parseNumber("1.2.3")));
    // The C library's strtod would accept "inf", so this shows that its answer is not taken as it
    // comes.
    EXPECT_TRUE(std::isnan(StoreValue::parseNumber("inf")));
    EXPECT_EQ(StoreValue::parseNumber("-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(StoreValue::parseNumber(".5"), 0.5);
}

// A missing value and null are told apart in text: one is empty, the other reads "null".
TEST(StoreValueConversion, TextAndBooleanForms) {
    EXPECT_EQ(StoreValue().toText(), "");
    EXPECT_EQ(StoreValue(nullptr).toText(), "null");
    EXPECT_EQ(StoreValue(false).toText(), "false");
    // A missing entry adds no text but keeps its place, which leaves the comma at the end.
    EXPECT_EQ(StoreValue::list({1, "a", StoreValue()}).toText(), "1,a,");
    EXPECT_FALSE(StoreValue("").toBool());
    // A text counts as true when it is not empty, whatever it says, so "0" is true although the
    // number 0 is false.
    EXPECT_TRUE(StoreValue("0").toBool());
    EXPECT_FALSE(StoreValue(0).toBool());
    EXPECT_FALSE(StoreValue(std::nan("")).toBool());
}

TEST(StoreValueComparison, LooseComparisonOfPlainValues) {
    struct Case {
        StoreValue a, b;
        bool equal;
    };
    // A text is converted only when it meets a number: "3.0" equals 3, but "3" and "3.0" are
    // compared as texts and differ. True counts as 1, which the text "true" does not convert to.
    // Two NaN values are equal here, unlike in C++, so a NaN that has not changed does not look
    // like a change.
    const Case cases[] = {
        {StoreValue("3"), StoreValue(3), true},       {StoreValue("3.0"), StoreValue(3), true},
        {StoreValue(" 3"), StoreValue(3.0), true},    {StoreValue("3"), StoreValue("3.0"), false},
        {StoreValue(true), StoreValue(1), true},      {StoreValue(true), StoreValue("true"), false},
        {StoreValue(), StoreValue(nullptr), true},    {StoreValue(nullptr), StoreValue(0), false},
        {StoreValue(std::nan("")), StoreValue(std::nan("")), true},
        {StoreValue("abc"), StoreValue(std::nan("")), false},
        {StoreValue(""), StoreValue(0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.looseEquals(c.b), c.equal) << c.a.toText() << " vs " << c.b.toText();
        // Asked in both directions, because the result must not depend on which side holds the
        // text.
        EXPECT_EQ(c.b.looseEquals(c.a), c.equal) << c.b.toText() << " vs " << c.a.toText();
    }
}

TEST(StoreValueComparison, DeepComparisonSeesElementTypes) {
    EXPECT_FALSE(StoreValue::list({"1"}) == StoreValue::list({1}));
    // Numbers are compared by value, so 1 and 1.0 are the same entry, while the text "1" above is
    // not.
    EXPECT_TRUE(StoreValue::list({1}) == StoreValue::list({1.0}));
    EXPECT_FALSE(StoreValue::list({1}) == StoreValue::vector(Elem::Int, {1}));
    EXPECT_FALSE(StoreValue::vector(Elem::Int, {1}) == StoreValue::vector(Elem::Number, {1}));
    EXPECT_FALSE(StoreValue::vector(Elem::Int, {1}) == StoreValue::vectorOfVectors(Elem::Int, {StoreValue::vector(Elem::Int, {1})}));
    // A missing value and null are loosely equal on their own, but as entries of a list they
    // differ.
    EXPECT_FALSE(StoreValue::list({StoreValue()}) == StoreValue::list({nullptr}));
    EXPECT_TRUE(StoreValue::list({StoreValue::list({1, "a"})}) == StoreValue::list({StoreValue::list({1, "a"})}));
    EXPECT_FALSE(StoreValue::list({StoreValue::list({1, "a"})}) == StoreValue::list({StoreValue::list({1, "b"})}));
}

TEST(StoreValueVectors, EntriesTakeTheElementType) {
    // Each entry goes through the integer conversion: "7" becomes 7, 2.9 becomes 2, true becomes 1
    // and "x" becomes 0.
    StoreValue ints = StoreValue::vector(Elem::Int, {"7", 2.9, true, "x"});
    EXPECT_EQ(ints.items(), (std::vector<StoreValue>{7, 2, 1, 0}));
    // Setting an entry later converts it as well, so a typed vector never ends up holding the text
    // "40".
    ints.set(1, "40");
    EXPECT_EQ(ints[1].kind(), Kind::Int);
    EXPECT_EQ(ints[1].toInt(), 40);

    StoreValue unsignedInts = StoreValue::vector(Elem::UInt, std::vector<StoreValue>{-1});
    // -1 wraps around to 2^32 - 1.
    EXPECT_EQ(unsignedInts[0].toNumber(), 4294967295.0);

    StoreValue texts = StoreValue::vector(Elem::Text, {1, nullptr, StoreValue()});
    EXPECT_EQ(texts[0], StoreValue("1"));
    EXPECT_TRUE(texts[1].isNull());
    // A vector of texts has no missing entries; they turn into null.
    EXPECT_TRUE(texts[2].isNull());

    StoreValue booleans = StoreValue::vector(Elem::Bool, {"x", "", nullptr, 1});
    EXPECT_EQ(booleans.items(), (std::vector<StoreValue>{true, false, false, true}));

    // The first row is converted entry by entry. The second is no list at all and becomes an empty
    // row instead of a row holding 5.
    StoreValue rows = StoreValue::vectorOfVectors(Elem::Int, {StoreValue::list({"1", "2"}), 5});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], StoreValue::vector(Elem::Int, {1, 2}));
    EXPECT_EQ(rows[1], StoreValue::vector(Elem::Int));
}

TEST(StoreValueVectors, SettingPastTheEndGrowsWithDefaults) {
    StoreValue ints = StoreValue::vectorOfSize(Elem::Int, 2);
    // Index 4 in a vector of two makes it five long, and the new places 2 and 3 get the default of
    // the element type.
    ints.set(4, 9);
    EXPECT_EQ(ints.items(), (std::vector<StoreValue>{0, 0, 0, 0, 9}));
    StoreValue untyped = StoreValue::list();
    untyped.set(1, "b");
    // An untyped list has no default to fill in, so the place that was skipped is missing. Reading
    // beyond the end gives a missing value as well.
    EXPECT_TRUE(untyped[0].isMissing());
    EXPECT_TRUE(untyped[7].isMissing());
    StoreValue plain(3);
    plain.set(0, 1);  // not a list: nothing happens
    EXPECT_EQ(plain.size(), 0u);
}

TEST(StoreDataMap, ReadingAMissingKeyAddsNothing) {
    StoreData data;
    // The lookup through a const reference cannot add a key; it answers with a value that converts
    // to 0. Writing goes through the non-const map.
    const StoreData& reader = data;
    EXPECT_EQ(reader["bgmNg"].toInt(), 0);
    EXPECT_FALSE(data.has("bgmNg"));
    EXPECT_EQ(data.begin(), data.end());
    data["bgmNg"] = 1;
    EXPECT_EQ(reader["bgmNg"].toInt(), 1);
    // A key set to null is still in the map, which is how a flush can learn that its row is to be
    // deleted. Only erase takes the key itself out.
    data["gone"] = nullptr;
    EXPECT_TRUE(data.has("gone"));
    data.erase("gone");
    EXPECT_FALSE(data.has("gone"));
}
