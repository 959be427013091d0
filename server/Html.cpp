/*
 * Builds HTML by appending to strings. htmlPage puts a body between appendPageOpening and
 * appendPageClosing, which a caller may also use directly around a body of its own. Of the page's
 * parts only the title is escaped on the way: colours and body go in as given, so the caller must
 * supply hexadecimal digits and finished markup. emblemImage stands apart and packs a small SVG
 * into a data: address through base64.
 */
#include "Html.h"

#include <charconv>

namespace server {
namespace {

// Three bytes become four characters of six bits each: "Man" is 0x4D616E and gives "TWFu". The
// casts to unsigned char keep bytes above 0x7F from turning negative and spreading sign bits over
// n.
std::string base64(std::string_view data) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(data[i]) << 16 | static_cast<unsigned char>(data[i + 1]) << 8 |
                           static_cast<unsigned char>(data[i + 2]);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    // One or two bytes are left: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < data.size()) {
        const bool two = i + 1 < data.size();
        const unsigned n =
            static_cast<unsigned char>(data[i]) << 16 | (two ? static_cast<unsigned char>(data[i + 1]) << 8 : 0);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += two ? alphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string_view entityOf(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return {};
    }
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}

// Plain runs are copied whole: most text has nothing to escape.
void appendHtmlEscaped(std::string& out, std::string_view text) {
    // Marks the first byte not yet copied. For "a&b" the loop appends "a" and the entity and moves
    // this to 2, and the last append adds "b". The text must not point into out, whose storage may
    // move.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view entity = entityOf(text[i]);
        if (entity.empty()) continue;
        out.append(text.substr(plainFrom, i - plainFrom));
        out.append(entity);
        plainFrom = i + 1;
    }
    out.append(text.substr(plainFrom));
}

void appendNumber(std::string& out, long long n) {
    // The longest value, the lowest long long, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

std::string htmlPage(const PageFrame& frame, std::string_view body) {
    std::string page;
    appendPageOpening(page, frame);
    page += body;
    appendPageClosing(page);
    return page;
}

void appendPageOpening(std::string& out, const PageFrame& frame) {
    out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The width goes out twice, here for the viewport and below in the body's style: 320 gives
    // width=320 and width:320px.
    if (frame.width > 0) {
        out += "<meta name=\"viewport\" content=\"width=";
        appendNumber(out, frame.width);
        out += "\">\n";
    } else {
        out += "<meta name=\"viewport\" content=\"width=device-width\">\n";
    }
    out += "<title>";
    appendHtmlEscaped(out, frame.title);
    out += "</title>\n</head>\n<body bgcolor=\"#";
    out += frame.background;
    out += "\" text=\"#";
    out += frame.textColor;
    out += "\" style=\"margin:0;";
    if (frame.width > 0) {
        out += "width:";
        appendNumber(out, frame.width);
        out += "px;";
    }
    if (frame.height > 0) {
        out += "height:";
        appendNumber(out, frame.height);
        out += "px;overflow:hidden;";
    }
    out += "background-color:#";
    out += frame.background;
    out += ";color:#";
    out += frame.textColor;
    out += ";font-family:sans-serif\">\n";
}

void appendPageClosing(std::string& out) { out += "\n</body>\n</html>\n"; }

std::string emblemImage(std::string_view accent, std::string_view ink) {
    const std::string a(accent), k(ink);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
        "<rect x=\"4\" y=\"4\" width=\"92\" height=\"92\" rx=\"18\" fill=\"#" +
        a +
        "\"/>"
        "<rect x=\"26\" y=\"22\" width=\"48\" height=\"56\" rx=\"4\" fill=\"none\" stroke=\"#" +
        k +
        "\" stroke-width=\"6\"/>"
        "<line x1=\"50\" y1=\"22\" x2=\"50\" y2=\"78\" stroke=\"#" +
        k +
        "\" stroke-width=\"4\"/>"
        "<line x1=\"26\" y1=\"50\" x2=\"74\" y2=\"50\" stroke=\"#" +
        k +
        "\" stroke-width=\"4\"/>"
        "<circle cx=\"63\" cy=\"36\" r=\"5\" fill=\"#" +
        k + "\"/></svg>";
    // Base64 because the SVG holds "#" and double quotes: in an address the first would start a
    // fragment, and the second would end a double-quoted attribute.
    return "data:image/svg+xml;base64," + base64(svg);
}

}  // namespace server
