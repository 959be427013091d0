/*
 * Holds stateless helpers, apart from one random engine, for formatting numbers, cutting texts
 * into tables, and leaving the game through the browser or the clipboard. The table readers build
 * on trim and split. The share functions compose their message through MyTweet, escape it and pass
 * it to openOnServer, which adds the root's server and ends in webOpen. Anything that needs the
 * device or the server reaches it through Main::getInstance.
 */
#include "common/MyUtil.h"

#include <cmath>
#include <random>

#include "Main.h"
#include "common/MyTweet.h"
#include "platform/Services.h"
#include "runtime/ColorTransform.h"
#include "runtime/TextField.h"
#include "system/store/StoreValue.h"

namespace {

std::mt19937& randomEngine() {
    // Seeded once, on the first call, and shared by later ones.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int MyUtil::xGetRandom(int nMin, int nMax) {
    double r = std::uniform_real_distribution<double>(0.0, 1.0)(randomEngine());
    // r stays below 1, so nMax is the highest result: from 1 to 6, r = 0.5 gives 1 + floor(3.0) =
    // 4. Taking the difference in double avoids integer overflow for wide ranges.
    return nMin + static_cast<int>(std::floor(r * (static_cast<double>(nMax) - nMin + 1)));
}

std::string MyUtil::trim(std::string_view text) {
    auto trimmable = [](char c) { return c == ' ' || c == '\n' || c == '\r'; };
    while (!text.empty() && trimmable(text.front())) text.remove_prefix(1);
    while (!text.empty() && trimmable(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string MyUtil::numberFormat(double number) { return numberFormat(StoreValue::numberText(number)); }

std::string MyUtil::numberFormat(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (!isDigit(text[i])) continue;
        std::size_t runEnd = i + 1;
        while (runEnd < text.size() && isDigit(text[runEnd])) ++runEnd;
        // Counts the digits left in this run. In "1234567" six follow the 1 and three follow the
        // 4, so a comma goes after each; the last digit has none following and gets no comma.
        std::size_t following = runEnd - (i + 1);
        if (following > 0 && following % 3 == 0) out += ',';
    }
    return out;
}

std::string MyUtil::formatZero(double number, int digits) {
    std::string sign = number < 0 ? "-" : "";
    // The sign is set aside so that the zeros go between it and the digits.
    std::string text = StoreValue::numberText(std::fabs(number));
    std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    // The fraction keeps its point and does not count towards digits.
    std::string fraction = point == std::string::npos ? "" : text.substr(point);
    int pad = digits - static_cast<int>(whole.size());
    // At most 25 zeros are added, so 7 with 40 digits comes out 26 characters long.
    if (pad > 0) whole.insert(0, static_cast<std::size_t>(std::min(pad, 25)), '0');
    // Too long a number loses its leading digits: 12345 with 3 digits drops two and leaves "345".
    // A negative digits cuts nothing.
    if (digits >= 0 && whole.size() > static_cast<std::size_t>(digits)) whole = whole.substr(whole.size() - digits);
    return sign + whole + fraction;
}

std::string MyUtil::numberFormatJP(double number) {
    static const char* const units[] = {"万", "億", "兆", "京", "垓"};
    // Sixteen nines is not a double: it rounds to 1e16, which therefore shows as the nines.
    std::string digits = number == 1e16 ? "9999999999999999" : StoreValue::numberText(std::trunc(std::fabs(number)));
    std::string out;
    std::size_t groups = (digits.size() + 3) / 4;
    // The first group takes what the full groups of four leave over. For 123456789, groups is (9 +
    // 3) / 4 = 3 and first is 9 - 8 = 1, giving "1", "2345" and "6789".
    std::size_t first = digits.size() - (groups - 1) * 4;
    for (std::size_t g = 0; g < groups; ++g) {
        out += g == 0 ? digits.substr(0, first) : digits.substr(first + (g - 1) * 4, 4);
        std::size_t boundary = groups - 1 - g;  // groups of four still to come
        // The last group has no unit, and the upper limit keeps the index inside the table. Groups
        // of zeros are written out too: 100000000 gives "1億0000万0000".
        if (boundary >= 1 && boundary <= 5) out += units[boundary - 1];
    }
    return out;
}

std::string MyUtil::Han2Zen(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (isDigit(c)) {
            // Full-width digits are U+FF10 to U+FF19, in UTF-8 EF BC 90 to EF BC 99, so '7' ends
            // in 97. Bytes of other multi-byte characters are 0x80 or above and pass through
            // unchanged.
            out += "\xEF\xBC";
            out += static_cast<char>(0x90 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

std::array<std::string, 3> MyUtil::secToArray(long long seconds) {
    if (seconds <= 0) return {"00", "00", "00"};
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // 3725 seconds give "01", "02" and "05". Hours are not wrapped, so 360000 seconds give "100"
    // hours.
    return {two(seconds / 3600), two(seconds / 60 % 60), two(seconds % 60)};
}

std::vector<std::string> MyUtil::split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    // An empty separator would be found at the same place for ever, so the text is returned whole.
    if (separator.empty()) {
        out.emplace_back(text);
        return out;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
        // piece.
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + separator.size();
    }
}

std::vector<std::string> MyUtil::textToArray(std::string_view text, std::string_view separator, int start) {
    std::vector<std::string> pieces = split(trim(text), separator);
    if (start == 0) return pieces;
    // Empty strings fill the places before start, so with start 1 the text "a,b" puts "a" at index
    // 1 and the size is 3.
    std::vector<std::string> out(static_cast<std::size_t>(std::max(start, 0)));
    for (const std::string& piece : pieces) {
        if (piece.empty()) break;
        out.push_back(piece);
    }
    return out;
}

std::vector<std::vector<std::string>> MyUtil::textToArrayArray(std::string_view text, std::string_view separator,
                                                               int lineStart, int pieceStart) {
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(std::max(lineStart, 0)));
    // Only carriage returns divide lines. After a CR LF pair the line feed begins the next line,
    // where the trim below removes it.
    for (const std::string& line : split(trim(text), "\r")) {
        // Tested before the line is trimmed, so a line holding just a line feed does not end the
        // table but adds a row of placeholders.
        if (line.empty()) break;
        std::vector<std::string> row(static_cast<std::size_t>(std::max(pieceStart, 0)));
        for (const std::string& piece : split(trim(line), separator)) {
            // The row ends at the first empty piece even when pieceStart is 0, unlike textToArray,
            // which then keeps them all.
            if (piece.empty()) break;
            row.push_back(piece);
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> MyUtil::textFieldToArray(const rt::TextField& field, std::string_view separator, int start) {
    return textToArray(field.text(), separator, start);
}

std::vector<std::vector<std::string>> MyUtil::textFieldToArrayArray(const rt::TextField& field,
                                                                    std::string_view separator, int lineStart,
                                                                    int pieceStart) {
    return textToArrayArray(field.text(), separator, lineStart, pieceStart);
}

void MyUtil::meidoChange(rt::DisplayObject& clip, double lightness) { rt::applyBrightness(clip, lightness); }

rt::Point MyUtil::getGlobalPoint(const rt::DisplayObject& object) { return object.localToGlobal({0, 0}); }

bool MyUtil::checkJP() {
    Main* root = Main::getInstance();
    // Without a root the answer is false.
    return root && root->services().device.language == "ja";
}

std::string MyUtil::serverUrl(const std::string& domain, const std::string& path) { return "http://" + domain + path; }

std::string MyUtil::escapeMessage(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would give c >> 4 a negative index into hex. A
    // space becomes %20, and "あ" becomes %E3%81%82.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(static_cast<char>(c)) ||
                    std::string_view("@-_.*+/").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

// The server page under the root's application server.
std::string onServer(const std::string& path) { return MyUtil::serverUrl(Main::getInstance()->domain, path); }

std::string replaceFirst(std::string text, char from, char to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text[at] = to;
    return text;
}

std::string shareMessage(const std::string& sharedText) {
    Main& root = *Main::getInstance();
    // The address line uses push_app_id as its path on the server.
    return MyTweet::composeMessage(root.appName, onServer("/" + root.push_app_id), sharedText);
}

}  // namespace

void MyUtil::webOpen(const std::string& address) {
    Main* root = Main::getInstance();
    if (!root) return;
    try {
        root->services().browser.open(address);
    } catch (const std::exception&) {
        // Opening never reaches the player as an error.
    }
}

void MyUtil::openOnServer(const std::string& path) {
    Main* root = Main::getInstance();
    // onServer dereferences the root, so the root is tested before the address is built.
    if (root && !root->domain.empty()) webOpen(onServer(path));
}

void MyUtil::_review() { openOnServer("/api_v1/review.php?app_id=" + std::to_string(Main::getInstance()->appID)); }

void MyUtil::_line_friend() { openOnServer("/vx-friend?" + std::to_string(Main::getInstance()->appID) + "-banner"); }

void MyUtil::_line(const std::string& sharedText) {
    openOnServer("/api_v1/line_ver2.php?in_msg=" + escapeMessage(shareMessage(sharedText)));
}

void MyUtil::_fb(const std::string& message) {
    openOnServer("/api_v1/fb.php?app_id=" + std::to_string(Main::getInstance()->appID) + "&fb_ins=1&in_msg=" +
                 escapeMessage(message));
}

// These four open an app scheme directly and so need no server domain.
void MyUtil::_line_kidou() { webOpen("line://nv/chat"); }
void MyUtil::_tw_kidou() { webOpen("twitter://post?message="); }
void MyUtil::_fb_kidou() { webOpen("fb://messaging"); }
void MyUtil::_insta_kidou() { webOpen("instagram://app"); }

void MyUtil::setShare(rt::TextField& field, const std::string& sharedText) {
    // Only the break after the app name changes; later ones stay line feeds. Name "A" and text "B"
    // begin as "A", carriage return, "B", line feed.
    field.setText(replaceFirst(shareMessage(sharedText) + "\n", '\n', '\r'));
}

void MyUtil::copyShare(const rt::TextField& field) {
    Main* root = Main::getInstance();
    // Undoes the single swap made by setShare, so the copied message has line feeds throughout.
    if (root) root->services().clipboard.setText(replaceFirst(field.text(), '\r', '\n'));
}
