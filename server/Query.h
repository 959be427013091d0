#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

// A request the server refuses with 400; thrown inside request handling and answered there.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The query of a request, read where it lies: a value is decoded only when a page asks for
// its key, so keys a page ignores cost nothing and cannot break it. The game escapes its
// values in the manner of the classic escape function, where "+" stands for itself, so only
// %XX sequences are decoded. A value is malformed when an escape is broken or it does not
// decode to UTF-8 without NUL. The raw text must outlive the query.
class Query {
public:
    explicit Query(std::string_view raw) : raw_(raw) {}

    // The decoded value; empty when absent or malformed.
    std::optional<std::string> find(std::string_view key) const;
    std::string text(std::string_view key) const { return find(key).value_or(std::string()); }
    // Absent, malformed, or not a whole number within [min, max]: the fallback.
    int integer(std::string_view key, int fallback, int min, int max) const;
    // As integer(), but a value present and unusable is a BadRequest: for reports, where a
    // wrong count must not be recorded as another.
    int checkedInteger(std::string_view key, int fallback, int min, int max) const;
    // Six hexadecimal digits without "#"; anything else gives the fallback.
    std::string colour(std::string_view key, std::string_view fallback) const;
    bool has(std::string_view key) const { return rawValue(key).has_value(); }

private:
    std::optional<std::string_view> rawValue(std::string_view key) const;
    std::optional<int> number(std::string_view key, int min, int max, bool& present) const;

    std::string_view raw_;
};

// Decodes %XX sequences; empty when one is broken.
std::optional<std::string> percentDecode(std::string_view s);
// Percent-encodes every byte but ASCII letters, digits and "-._~".
std::string percentEncode(std::string_view s);
void appendPercentEncoded(std::string& out, std::string_view s);
bool isValidUtf8(std::string_view s);

}  // namespace server
