#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// A request the server refuses with 400; thrown inside request handling and answered there.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The query of a request, decoded. The game escapes its values in the manner of the classic
// escape function, where "+" stands for itself, so only %XX sequences are decoded.
class Query {
public:
    // Throws BadRequest for a broken %XX sequence or a value that is not UTF-8.
    static Query parse(std::string_view raw);

    std::optional<std::string> find(std::string_view key) const;
    std::string text(std::string_view key) const;  // empty when absent
    // Absent: the fallback. Present but not a whole number within [min, max]: BadRequest.
    int integer(std::string_view key, int fallback, int min, int max) const;
    // Six hexadecimal digits without "#" (absent: the fallback), else BadRequest.
    std::string colour(std::string_view key, std::string_view fallback) const;
    bool has(std::string_view key) const { return find(key).has_value(); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Decodes %XX sequences; empty when one is broken.
std::optional<std::string> percentDecode(std::string_view s);
// Percent-encodes every byte but ASCII letters, digits and "-._~".
std::string percentEncode(std::string_view s);
bool isValidUtf8(std::string_view s);

}  // namespace server
