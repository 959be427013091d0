/*
 * Checked access to a YAML tree, where each step down extends the path and each failed check
 * throws a FieldError with that path and line. Lookups return a new YamlField, so calls chain
 * until a typed reader such as number() or color() converts the value. The readers with a fallback
 * build on the same checks.
 */
#include "runtime/library/YamlField.h"

#include <cmath>

#include "runtime/text/TextFormat.h"

namespace rt::library {

YamlField YamlField::operator[](std::string_view key) const {
    expectMap();
    std::string k(key);
    // The node is const here, so looking up an absent key yields an invalid node and does not
    // insert one. Such a node has no position, hence the error below uses the map's line.
    YAML::Node child = node_[k];
    std::string path = path_.empty() ? k : path_ + "." + k;
    if (!child) throw FieldError(path, line(), "is missing");
    return YamlField(child, path);
}

YamlField YamlField::at(size_t index) const {
    // No range check is made, so the caller keeps index below size().
    return YamlField(node_[index], path_ + "[" + std::to_string(index) + "]");
}

void YamlField::allowKeys(const std::vector<std::string_view>& keys) const {
    expectMap();
    for (const auto& entry : node_) {
        std::string key = entry.first.as<std::string>();
        bool known = false;
        for (auto k : keys) known = known || k == key;
        if (!known) {
            std::string path = path_.empty() ? key : path_ + "." + key;
            // yaml-cpp counts lines from 0, people from 1. The key's own line is preferred because
            // the map may start far above it.
            int keyLine = entry.first.Mark().line >= 0 ? entry.first.Mark().line + 1 : line();
            throw FieldError(path, keyLine, "is not a known field here");
        }
    }
}

void YamlField::expectMap() const {
    if (!node_.IsMap()) fail("expected a mapping of fields, got " + describeValue());
}

void YamlField::expectSequence() const {
    if (!node_.IsSequence()) fail("expected a list, got " + describeValue());
}

std::string YamlField::describeValue() const {
    // The undefined case is tested first, before the node is asked for a value it does not have.
    if (!node_ || node_.IsNull()) return "nothing";
    if (node_.IsScalar()) return "\"" + node_.Scalar() + "\"";
    if (node_.IsSequence()) return "a list";
    return "a mapping";
}

std::string YamlField::text() const {
    if (!node_.IsScalar()) fail("expected a text, got " + describeValue());
    return node_.Scalar();
}

double YamlField::number() const {
    double v = 0;
    // YAML can spell infinity and NaN as numbers, so a successful decode is not enough.
    if (!node_.IsScalar() || !YAML::convert<double>::decode(node_, v) || !std::isfinite(v))
        fail("expected a number, got " + describeValue());
    return v;
}

int YamlField::integer() const {
    double v = number();
    // 3.0 passes and 2.5 fails. The 1e9 limit keeps the cast within a 32-bit int.
    if (v != std::floor(v) || std::abs(v) > 1e9) fail("expected a whole number, got " + describeValue());
    return static_cast<int>(v);
}

bool YamlField::boolean() const {
    bool v = false;
    if (!node_.IsScalar() || !YAML::convert<bool>::decode(node_, v)) fail("expected true or false, got " + describeValue());
    return v;
}

std::uint32_t YamlField::color() const {
    // Checked before text(), which would report the empty value without the hint about quoting.
    if (!node_ || node_.IsNull())
        fail("expected a colour such as \"#c08060\", got nothing (quote colours: an unquoted # starts a comment)");
    auto c = parseColor(text());
    if (!c) fail("expected a colour such as \"#c08060\", got " + describeValue());
    return *c;
}

// The fallback stands in for an absent key only. A key that is present but blank or of the wrong
// type still throws, as in the text and boolean versions.
double YamlField::number(std::string_view key, double fallback) const { return has(key) ? (*this)[key].number() : fallback; }

std::string YamlField::text(std::string_view key, const std::string& fallback) const {
    return has(key) ? (*this)[key].text() : fallback;
}

bool YamlField::boolean(std::string_view key, bool fallback) const { return has(key) ? (*this)[key].boolean() : fallback; }

void YamlField::fail(const std::string& message) const { throw FieldError(path_, line(), message); }

}  // namespace rt::library
