/*
 * Turns a Range header and a body size into the inclusive byte positions to send. It checks the
 * unit, splits the range at its first dash, then reads either a suffix length or a first and last
 * position.
 */
#include "ByteRange.h"

#include <charconv>
#include <optional>

namespace server {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<std::size_t> number(std::string_view s) {
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be digits that fit: "", "12x" and an overflowing number all give
    // nullopt.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

}  // namespace

ByteRange ByteRange::of(std::string_view header, std::size_t size) {
    constexpr std::string_view unit = "bytes=";
    header = trimmed(header);
    if (header.substr(0, unit.size()) != unit) return {};
    const std::string_view wanted = trimmed(header.substr(unit.size()));
    if (wanted.find(',') != std::string_view::npos) return {};
    const std::size_t dash = wanted.find('-');
    if (dash == std::string_view::npos) return {};
    const std::string_view from = trimmed(wanted.substr(0, dash));
    const std::string_view to = trimmed(wanted.substr(dash + 1));
    if (from.empty()) {  // the last N bytes
        const auto suffix = number(to);
        if (!suffix) return {};
        if (*suffix == 0 || size == 0) return {Kind::Unsatisfiable, 0, 0};
        // With 1000 bytes, "-200" gives 800 to 999, and "-5000" gives the whole body as a part.
        return {Kind::Part, *suffix >= size ? 0 : size - *suffix, size - 1};
    }
    const auto first = number(from);
    const auto last = to.empty() ? std::optional<std::size_t>(size == 0 ? 0 : size - 1) : number(to);
    if (!first || !last || *last < *first) return {};
    if (*first >= size) return {Kind::Unsatisfiable, 0, 0};
    // An end beyond the body is cut back: "900-2000" of 1000 bytes gives 900 to 999.
    return {Kind::Part, *first, *last >= size ? size - 1 : *last};
}

}  // namespace server
