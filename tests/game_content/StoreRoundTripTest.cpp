/*
 * Checks how each form of value is turned into a type code and a text for its row, and what is
 * read back from them. The first test sends a table of values through a real flush, restart and
 * reopening. The second writes irregular rows with SQLite directly and then lets the store load
 * them. In both, the type code decides how the text is taken apart, so a value's form survives
 * only as far as its code describes it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ContentTestSupport.h"
#include "system/store/StoreCodec.h"

using Elem = StoreValue::Elem;

namespace {

// Builds a vector of integers, the form used most in the table; the entries are converted to
// integers on the way.
StoreValue vi(std::vector<StoreValue> items) { return StoreValue::vector(Elem::Int, std::move(items)); }

// One line of the table below. The stored value and the value read back are given separately
// because some forms lose detail on the way.
struct RoundTrip {
    const char* name;
    StoreValue stored;
    // P is a plain value, A a list and AA a list of lists. V and VV are typed vectors and rows,
    // followed by the element type, as in VI or VVUI.
    const char* type;
    // Each entry ends with a line feed, and inside a row each field ends with a tab. The rows {1,
    // 2}, {} and {3} become "1\t2\t\n\n3\t\n", where the bare line feed is the empty row.
    std::string text;
    // Differs from the stored value where the code records no element type: the number 3 returns
    // as the text "3". The words true and false return as booleans, even when they were stored as
    // text.
    StoreValue readBack;
};

// NaN is written as an empty entry. It returns as empty text in an untyped list and as 0 in a
// vector of reals.
const double kNaN = std::nan("");

// What goes into `data`, the row it becomes, and what the next start reads from that row.
const RoundTrip kTable[] = {
    {"integer", 3, "P", "3", "3"},
    {"negative real", -2.5, "P", "-2.5", "-2.5"},
    {"small real", 0.0001, "P", "0.0001", "0.0001"},
    {"tiny real", 1.5e-7, "P", "1.5e-7", "1.5e-7"},
    {"text", "部屋 101", "P", "部屋 101", "部屋 101"},
    {"text with line feed and tab", "a\nb\tc", "P", "a\nb\tc", "a\nb\tc"},
    {"empty text", "", "P", "", ""},
    {"true", true, "P", "true", true},
    {"false", false, "P", "false", false},
    {"text true becomes a boolean", "true", "P", "true", true},
    {"untyped list", StoreValue::list({1, "x", true, nullptr, StoreValue(), kNaN, 2.5}), "A",
     "1\nx\ntrue\nnull\n\n\n2.5\n", StoreValue::list({"1", "x", true, "null", "", "", "2.5"})},
    {"empty untyped list", StoreValue::list(), "A", "", StoreValue::list()},
    {"list of lists", StoreValue::list({StoreValue::list({1, false}), StoreValue::list(), "p"}), "AA",
     "1\tfalse\t\n\np\n",
     StoreValue::list({StoreValue::list({"1", false}), StoreValue::list(), StoreValue::list({"p"})})},
    {"integers", vi({1, -2, 2147483647}), "VI", "1\n-2\n2147483647\n", vi({1, -2, 2147483647})},
    {"empty integers", vi({}), "VI", "", vi({})},
    {"unsigned integers", StoreValue::vector(Elem::UInt, {0, 4294967295.0}), "VUI", "0\n4294967295\n",
     StoreValue::vector(Elem::UInt, {0, 4294967295.0})},
    {"reals", StoreValue::vector(Elem::Number, {1.5, -0.25, kNaN, 1e21, 0.0001}), "VN",
     "1.5\n-0.25\n\n1e+21\n0.0001\n", StoreValue::vector(Elem::Number, {1.5, -0.25, 0, 1e21, 0.0001})},
    {"texts", StoreValue::vector(Elem::Text, {"a", nullptr, "b c", "undefined", ""}), "VS", "a\nnull\nb c\nundefined\n\n",
     StoreValue::vector(Elem::Text, {"a", nullptr, "b c", nullptr, ""})},
    {"booleans", StoreValue::vector(Elem::Bool, {true, false, nullptr}), "VB", "true\nfalse\nfalse\n",
     StoreValue::vector(Elem::Bool, {true, false, false})},
    {"integer rows", StoreValue::vectorOfVectors(Elem::Int, {vi({1, 2}), vi({}), vi({3})}), "VVI", "1\t2\t\n\n3\t\n",
     StoreValue::vectorOfVectors(Elem::Int, {vi({1, 2}), vi({}), vi({3})})},
    {"unsigned rows", StoreValue::vectorOfVectors(Elem::UInt, {StoreValue::list({7})}), "VVUI", "7\t\n",
     StoreValue::vectorOfVectors(Elem::UInt, {StoreValue::list({7})})},
    {"real rows", StoreValue::vectorOfVectors(Elem::Number, {StoreValue::list({0.5, 2})}), "VVN", "0.5\t2\t\n",
     StoreValue::vectorOfVectors(Elem::Number, {StoreValue::list({0.5, 2})})},
    {"text rows", StoreValue::vectorOfVectors(Elem::Text, {StoreValue::list({"a", nullptr}), StoreValue::list({""})}),
     "VVS", "a\tnull\t\n\t\n",
     StoreValue::vectorOfVectors(Elem::Text, {StoreValue::list({"a", nullptr}), StoreValue::list({""})})},
    {"boolean rows", StoreValue::vectorOfVectors(Elem::Bool, {StoreValue::list({false, true})}), "VVB",
     "false\ttrue\t\n", StoreValue::vectorOfVectors(Elem::Bool, {StoreValue::list({false, true})})},
    {"empty rows", StoreValue::vectorOfVectors(Elem::Text), "VVS", "", StoreValue::vectorOfVectors(Elem::Text)},
};

}  // namespace

TEST(StoreRoundTrip, EveryFormSurvivesTheDatabaseAsTheTableSays) {
    for (const RoundTrip& c : kTable) {
        SCOPED_TRACE(c.name);
        // New folders for each case, so the single key "value" never meets a row from the case
        // before.
        DeviceFolders device;
        MySqlLite* store = device.open();
        ASSERT_NE(store, nullptr);
        store->data["value"] = c.stored;
        store->flush();
        EXPECT_EQ(rowsOf(device.userDB())["value"], std::string(c.type) + ":" + c.text);
        // The codec is also asked directly, which tells a wrong encoding apart from a fault in
        // writing the row.
        EXPECT_EQ(StoreCodec::encode(c.stored).type, c.type);
        EXPECT_EQ(StoreCodec::encode(c.stored).text, c.text);

        device.restart();
        store = device.open();
        const StoreValue& loaded = store->data["value"];
        EXPECT_TRUE(loaded == c.readBack) << "read back as " << StoreCodec::encode(loaded).type << " "
                                          << loaded.toText();
        // The form is compared as well as the content, because the code is what the next flush
        // would put in the row.
        EXPECT_EQ(StoreCodec::typeCode(loaded), StoreCodec::typeCode(c.readBack));
        // What was read back is unchanged for the next flush: no row is written again.
        int before = totalChanges();
        store->flush();
        EXPECT_EQ(totalChanges(), before);
        // Ends the store before the folders of this case go out of scope.
        device.restart();
    }
}

// A last entry without its separator still counts: "1\t2" gives the same row as "1\t2\t\n".
// Splitting "1\nabc\n\n3" gives four entries, and the two that are not numbers become 0, so the
// later ones keep their positions.
TEST(StoreRoundTrip, DamagedRowsAreReadAsWellAsTheyCanBe) {
    struct Damaged {
        const char* type;  // nullptr stores SQL NULL
        const char* value;
        StoreValue expected;
    };
    const Damaged cases[] = {
        {"XYZ", "5", "5"},                                  // unknown code: the plain text
        {"VI", "5", vi({5})},                               // a number where a list is expected
        {"VI", "1\nabc\n\n3", vi({1, 0, 0, 3})},            // unreadable entries are 0, no last line end
        {"VVI", "1\t2", StoreValue::vectorOfVectors(Elem::Int, {vi({1, 2})})},
        {"A", "only", StoreValue::list({"only"})},
        {nullptr, "7", "7"},                                // no type: plain
        {"VS", nullptr, StoreValue::vector(Elem::Text)},    // no value: empty
        {"V", "1\n", "1\n"},                                // a code without element type
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "NULL") + " / " + (c.value ? c.value : "NULL"));
        DeviceFolders device;
        // Opening the store once creates the database and its table. The restart then ends that
        // store before a second connection writes to the same file.
        device.open();
        device.restart();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(device.userDB().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO etc_data_kabemi (key, value, type) VALUES ('k', ?, ?)", -1, &insert, nullptr);
        // A parameter that is not bound is NULL in SQLite, so skipping the call is how the null
        // cases are stored. SQLITE_STATIC suits string literals, which outlive the statement.
        if (c.value) sqlite3_bind_text(insert, 1, c.value, -1, SQLITE_STATIC);
        if (c.type) sqlite3_bind_text(insert, 2, c.type, -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // The statement must be finalized first, as sqlite3_close refuses to close a connection
        // that still has one open.
        sqlite3_finalize(insert);
        sqlite3_close(db);

        MySqlLite* store = device.open();
        EXPECT_TRUE(store->data["k"] == c.expected) << store->data["k"].toText();
        // Content that cannot be read in full is no SQL error, so the store has to stay usable.
        EXPECT_FALSE(MySqlLite::engine()->inError());
        device.restart();
    }
}
