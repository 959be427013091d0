#include "platform/web/TableSpans.h"

#include <cctype>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kMaxColspan = "1000";
constexpr std::string_view kMaxRowspan = "65534";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool namedAt(const std::string& html, size_t at, std::string_view name) {
    if (at + name.size() > html.size()) return false;
    for (size_t k = 0; k < name.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(html[at + k])) != name[k]) return false;
    size_t end = at + name.size();
    return end == html.size() || isSpace(html[end]) || html[end] == '=' || html[end] == '>' || html[end] == '/';
}

// Whether the digits are a number above the limit (both without leading zeros).
bool above(std::string_view digits, std::string_view limit) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

}  // namespace

std::string withTableSpansInRange(std::string html) {
    bool inTag = false;
    char quote = 0;
    // After an attribute's '=': as the HTML tokenizer reads a tag, only there does a quote open a
    // value (elsewhere it is part of a name, and what follows is still read as attributes).
    bool valueNext = false;
    for (size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (!inTag) {
            inTag = c == '<' && i + 1 < html.size() && std::isalpha(static_cast<unsigned char>(html[i + 1]));
            continue;
        }
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (isSpace(c)) continue;
        if (valueNext && (c == '"' || c == '\'')) {
            valueNext = false;
            quote = c;
            continue;
        }
        valueNext = c == '=';
        if (c == '>') {
            inTag = false;
            continue;
        }
        if (!isSpace(html[i - 1])) continue;
        std::string_view limit = namedAt(html, i, "colspan") ? kMaxColspan : namedAt(html, i, "rowspan") ? kMaxRowspan : "";
        if (limit.empty()) continue;
        size_t j = i + 7;
        while (j < html.size() && isSpace(html[j])) ++j;
        if (j >= html.size() || html[j] != '=') {
            i = j - 1;
            continue;
        }
        ++j;
        while (j < html.size() && isSpace(html[j])) ++j;
        if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
            quote = html[j++];
            // (The layout engine reads the number past spaces inside the quotes.)
            while (j < html.size() && isSpace(html[j])) ++j;
        }
        const size_t signAt = j;
        const bool negative = j < html.size() && html[j] == '-';
        if (j < html.size() && (html[j] == '-' || html[j] == '+')) ++j;
        size_t digitsEnd = j;
        while (digitsEnd < html.size() && std::isdigit(static_cast<unsigned char>(html[digitsEnd]))) ++digitsEnd;
        if (digitsEnd > j && negative) {
            // Negative, it is no span at all: one column or row. (The layout engine took it as
            // written, and a table spanning a negative count of rows wrote outside its grid.)
            html.replace(signAt, digitsEnd - signAt, "1");
            digitsEnd = signAt + 1;
        } else if (digitsEnd > j && above(std::string_view(html).substr(j, digitsEnd - j), limit)) {
            html.replace(j, digitsEnd - j, limit);
            digitsEnd = j + limit.size();
        }
        i = digitsEnd - 1;
    }
    return html;
}

}  // namespace platform
