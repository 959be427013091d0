#pragma once
// A YAML node together with the path that leads to it, so that every complaint about it names
// the field ("layers[0].keys[2].x") and its line. Complaints are thrown as FieldError and caught
// by the file reader, which turns them into AssetProblems.

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt::library {

struct FieldError : std::runtime_error {
    FieldError(std::string field, int line, const std::string& message)
        : std::runtime_error(message), field(std::move(field)), line(line) {}
    std::string field;
    int line;
};

class YamlField {
public:
    YamlField(YAML::Node node, std::string path) : node_(std::move(node)), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    int line() const { return node_.Mark().line >= 0 ? node_.Mark().line + 1 : 0; }
    const YAML::Node& node() const { return node_; }

    bool isMap() const { return node_.IsMap(); }
    bool isSequence() const { return node_.IsSequence(); }
    bool isScalar() const { return node_.IsScalar(); }
    bool has(std::string_view key) const { return node_.IsMap() && node_[std::string(key)]; }
    size_t size() const { return node_.size(); }

    YamlField operator[](std::string_view key) const;  // must exist
    YamlField at(size_t index) const;
    // Fails when the map holds a key not in the list (a misspelt field would be lost silently).
    void allowKeys(std::initializer_list<std::string_view> keys) const { allowKeys(std::vector<std::string_view>(keys)); }
    void allowKeys(const std::vector<std::string_view>& keys) const;
    void expectMap() const;
    void expectSequence() const;

    std::string text() const;
    double number() const;
    int integer() const;
    bool boolean() const;
    std::uint32_t color() const;  // "#RRGGBB" (quoted: "#" starts a YAML comment)
    // An optional number / text / flag of a map.
    double number(std::string_view key, double fallback) const;
    std::string text(std::string_view key, const std::string& fallback) const;
    bool boolean(std::string_view key, bool fallback) const;

    [[noreturn]] void fail(const std::string& message) const;

private:
    std::string describeValue() const;

    YAML::Node node_;
    std::string path_;
};

}  // namespace rt::library
