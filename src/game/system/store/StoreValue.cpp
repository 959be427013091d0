#include "system/store/StoreValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint32_t wrapToUInt32(double number) {
    if (!std::isfinite(number)) return 0;
    double truncated = std::trunc(number);
    double wrapped = std::fmod(truncated, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Digits, an optional point with digits, an optional exponent: the decimal form a number text
// may take (after an optional sign).
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0, digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == text.size();
}

bool bothNumbersEqual(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

StoreValue StoreValue::list(std::vector<StoreValue> items) {
    StoreValue v;
    v.kind_ = Kind::List;
    v.items_ = std::move(items);
    return v;
}

StoreValue StoreValue::vector(Elem elem, std::vector<StoreValue> items) {
    StoreValue v;
    v.kind_ = Kind::Vector;
    v.elem_ = elem;
    v.depth_ = 1;
    v.items_.reserve(items.size());
    for (const StoreValue& item : items) v.items_.push_back(toElem(elem, item));
    return v;
}

StoreValue StoreValue::vectorOfSize(Elem elem, std::size_t count) {
    StoreValue v = vector(elem);
    v.items_.assign(count, toElem(elem, StoreValue()));
    return v;
}

StoreValue StoreValue::vectorOfVectors(Elem elem, std::vector<StoreValue> rows) {
    StoreValue v;
    v.kind_ = Kind::Vector;
    v.elem_ = elem;
    v.depth_ = 2;
    v.items_.reserve(rows.size());
    for (StoreValue& row : rows) v.items_.push_back(v.converted(row));
    return v;
}

StoreValue StoreValue::toElem(Elem elem, const StoreValue& value) {
    switch (elem) {
    case Elem::Int: return StoreValue(value.toInt());
    case Elem::UInt: return StoreValue(static_cast<long long>(value.toUInt()));
    case Elem::Number: return StoreValue(value.toNumber());
    case Elem::Bool: return StoreValue(value.toBool());
    case Elem::Text:
        if (value.isNothing()) return StoreValue(nullptr);
        return StoreValue(value.toText());
    }
    return {};
}

// An entry as this vector holds it: a value of the element type, or for a vector of vectors a
// vector of the element type (a non-list becomes an empty one).
StoreValue StoreValue::converted(const StoreValue& value) const {
    if (kind_ == Kind::List) return value;
    if (depth_ == 1) return toElem(elem_, value);
    if (value.kind_ == Kind::Vector && value.depth_ == 1 && value.elem_ == elem_) return value;
    return vector(elem_, value.items_);
}

int StoreValue::toInt() const { return static_cast<std::int32_t>(wrapToUInt32(toNumber())); }

std::uint32_t StoreValue::toUInt() const { return wrapToUInt32(toNumber()); }

double StoreValue::toNumber() const {
    switch (kind_) {
    case Kind::Missing: return kNaN;
    case Kind::Null: return 0;
    case Kind::Bool:
    case Kind::Int: return static_cast<double>(int_);
    case Kind::Number: return number_;
    case Kind::Text: return parseNumber(text_);
    case Kind::List:
    case Kind::Vector: return parseNumber(toText());
    }
    return kNaN;
}

std::string StoreValue::toText() const {
    switch (kind_) {
    case Kind::Missing: return "";
    case Kind::Null: return "null";
    case Kind::Bool: return int_ ? "true" : "false";
    case Kind::Int: return std::to_string(int_);
    case Kind::Number: return numberText(number_);
    case Kind::Text: return text_;
    case Kind::List:
    case Kind::Vector: {
        std::string out;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (i) out += ',';
            if (!items_[i].isNothing()) out += items_[i].toText();
        }
        return out;
    }
    }
    return "";
}

bool StoreValue::toBool() const {
    switch (kind_) {
    case Kind::Missing:
    case Kind::Null: return false;
    case Kind::Bool:
    case Kind::Int: return int_ != 0;
    case Kind::Number: return number_ != 0 && !std::isnan(number_);
    case Kind::Text: return !text_.empty();
    case Kind::List:
    case Kind::Vector: return true;
    }
    return false;
}

const StoreValue& StoreValue::operator[](std::size_t index) const {
    static const StoreValue missing;
    return index < items_.size() ? items_[index] : missing;
}

void StoreValue::set(std::size_t index, StoreValue value) {
    if (!isList()) return;
    if (index >= items_.size()) {
        StoreValue filler = kind_ == Kind::List ? StoreValue() : converted(StoreValue());
        items_.resize(index + 1, filler);
    }
    items_[index] = converted(value);
}

void StoreValue::push(StoreValue value) {
    if (isList()) items_.push_back(converted(value));
}

bool StoreValue::looseEquals(const StoreValue& other) const {
    if (isNothing() || other.isNothing()) return isNothing() && other.isNothing();
    if (isList() || other.isList()) return *this == other;
    if (kind_ == Kind::Text && other.kind_ == Kind::Text) return text_ == other.text_;
    if (kind_ == Kind::Number && other.kind_ == Kind::Number) return bothNumbersEqual(number_, other.number_);
    return toNumber() == other.toNumber();
}

bool StoreValue::operator==(const StoreValue& other) const {
    auto isNumber = [](Kind k) { return k == Kind::Int || k == Kind::Number; };
    if (isNumber(kind_) && isNumber(other.kind_)) {
        if (kind_ == Kind::Int && other.kind_ == Kind::Int) return int_ == other.int_;
        return bothNumbersEqual(toNumber(), other.toNumber());
    }
    if (kind_ != other.kind_) return false;
    switch (kind_) {
    case Kind::Missing:
    case Kind::Null: return true;
    case Kind::Bool: return int_ == other.int_;
    case Kind::Text: return text_ == other.text_;
    case Kind::Vector:
        if (elem_ != other.elem_ || depth_ != other.depth_) return false;
        return items_ == other.items_;
    case Kind::List: return items_ == other.items_;
    default: return false;
    }
}

// The classic runtime's number to text conversion: the shortest digits that read back to the
// same number, written plainly while the decimal point falls at most six places before them or
// at most 21 places after their start, and as digits with an exponent beyond.
std::string StoreValue::numberText(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    if (number == 0) return "0";
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));  // d.ddde±x
    std::size_t e = scientific.find('e');
    std::string digits(scientific.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1);
    std::string_view exponentText = scientific.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;  // where the point falls, counted from the first digit
    std::string out = number < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    }
    return out;
}

double StoreValue::parseNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return 0;
    bool negative = false;
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X') && text.front() != '+' && !negative) {
        std::uint64_t hex = 0;
        auto result = std::from_chars(body.data() + 2, body.data() + body.size(), hex, 16);
        if (result.ec == std::errc() && result.ptr == body.data() + body.size()) return static_cast<double>(hex);
        return kNaN;
    }
    if (!isDecimalNumber(body)) return kNaN;
    double value = 0;
    auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as the scripting would read it.
        bool tiny = body.find_first_of("123456789") == std::string_view::npos ||
                    body.find("e-") != std::string_view::npos || body.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return kNaN;
    }
    return negative ? -value : value;
}
