#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One value of the store's `data` map (MySqlLite) and of a database row.
//
// Kinds
//   missing   a key that was never set, a list entry past the end; what a default StoreValue is.
//             flush never visits a missing value: the key's row stays as it was.
//   null      `= nullptr`: the next flush deletes the key's row.
//   plain     booleans, integers, reals, texts (type code "P").
//   list      an untyped list of any values ("A", or "AA" when it holds a list).
//   vector    a typed list of integers, unsigned integers, reals, texts or booleans ("VI", "VUI",
//             "VN", "VS", "VB"), or a typed list of such lists ("VVI" ... "VVB"). Entries are
//             converted to the element type whenever they are put in.
//
// Reading is forgiving, the way the game's own conversions are; nothing here throws:
//   int muted = so->data["bgmNg"].toInt();           // missing, null, "", "abc" -> 0; "1" -> 1
//   int status = so->data["stagesStatus"][3].toInt(); // past the end -> missing -> 0
//   bool seen = so->data["flag"].toBool();           // "true" was read back as the boolean true
// Plain numbers come back from the database as their texts ("3"), so compare through toInt(),
// toNumber() or looseEquals(), never by kind.
//
// Writing:
//   so->data["op"] = 1;
//   so->data["stagesStatus"] = StoreValue::vectorOfSize(StoreValue::Elem::Int, 17);
//   so->data["stagesStatus"].set(1, PlayStatus::YET_ENTER);
//   so->data["lastAppData"] = nullptr;   // removed from the database at the next flush
class StoreValue {
public:
    enum class Kind { Missing, Null, Bool, Int, Number, Text, List, Vector };
    enum class Elem { Int, UInt, Number, Text, Bool };

    StoreValue() = default;
    StoreValue(std::nullptr_t) : kind_(Kind::Null) {}
    StoreValue(bool b) : kind_(Kind::Bool), int_(b ? 1 : 0) {}
    StoreValue(int i) : kind_(Kind::Int), int_(i) {}
    StoreValue(long i) : kind_(Kind::Int), int_(i) {}
    StoreValue(long long i) : kind_(Kind::Int), int_(i) {}
    StoreValue(unsigned i) : kind_(Kind::Int), int_(i) {}
    StoreValue(double d) : kind_(Kind::Number), number_(d) {}
    StoreValue(const char* text) : kind_(Kind::Text), text_(text) {}
    StoreValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    StoreValue(std::string_view text) : kind_(Kind::Text), text_(text) {}

    static StoreValue list(std::vector<StoreValue> items = {});
    // A typed list; entries are converted to the element type.
    static StoreValue vector(Elem elem, std::vector<StoreValue> items = {});
    // A typed list of `count` entries of the element type's default (0, false, null text).
    static StoreValue vectorOfSize(Elem elem, std::size_t count);
    // A typed list of typed lists; each row becomes a vector of the element type.
    static StoreValue vectorOfVectors(Elem elem, std::vector<StoreValue> rows = {});

    Kind kind() const { return kind_; }
    bool isMissing() const { return kind_ == Kind::Missing; }
    bool isNull() const { return kind_ == Kind::Null; }
    // Missing or null: "holds no value".
    bool isNothing() const { return kind_ == Kind::Missing || kind_ == Kind::Null; }
    bool isList() const { return kind_ == Kind::List || kind_ == Kind::Vector; }
    bool isPlain() const { return !isNothing() && !isList(); }
    // For vectors: the element type, and 1 for a vector of values, 2 for a vector of vectors.
    Elem elem() const { return elem_; }
    int depth() const { return depth_; }

    // Conversions in the manner of the game's scripting: a number from a text is read whole
    // (surrounding white space allowed), anything unreadable is not-a-number, and the integer
    // conversions make not-a-number 0.
    int toInt() const;
    std::uint32_t toUInt() const;
    double toNumber() const;
    std::string toText() const;  // missing: "", null: "null", lists: entries joined by ","
    bool toBool() const;

    // Lists and vectors; on any other value size() is 0 and [] gives missing.
    std::size_t size() const { return items_.size(); }
    const StoreValue& operator[](std::size_t index) const;
    const std::vector<StoreValue>& items() const { return items_; }
    // Puts a value at the index, growing the list with defaults as needed; a vector converts it.
    void set(std::size_t index, StoreValue value);
    void push(StoreValue value);

    // The comparison of plain values that flush uses: a number equals its text form, a boolean
    // counts as 0 or 1, missing equals null.
    bool looseEquals(const StoreValue& other) const;
    // Deep and type aware: the text "1" differs from the number 1, a list from a vector.
    bool operator==(const StoreValue& other) const;

    // Text of a number as the game writes it: 3, 3.5, 0.0001, 1e-7, 1e+21, NaN, Infinity.
    static std::string numberText(double number);
    // The whole text as a number, or not-a-number.
    static double parseNumber(std::string_view text);

private:
    StoreValue converted(const StoreValue& value) const;
    static StoreValue toElem(Elem elem, const StoreValue& value);

    Kind kind_ = Kind::Missing;
    Elem elem_ = Elem::Int;
    int depth_ = 0;
    std::int64_t int_ = 0;
    double number_ = 0;
    std::string text_;
    std::vector<StoreValue> items_;
};
