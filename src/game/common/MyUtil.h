#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class DisplayObject;
class TextField;
struct Point;
}  // namespace rt

// Numbers, texts, random numbers and brightness, shared by the whole game, and the ways out to
// the system: opening addresses and app schemes, and composing and copying the share message.
class MyUtil {
public:
    // A uniform integer from nMin to nMax, both ends included.
    static int xGetRandom(int nMin, int nMax);
    // Leading and trailing spaces, line feeds and carriage returns go; tabs stay.
    static std::string trim(std::string_view text);
    // 1234567 -> "1,234,567"; every run of digits is grouped, also after a point.
    static std::string numberFormat(double number);
    static std::string numberFormat(std::string_view numberText);
    // 7, 3 -> "007"; -7, 3 -> "-007"; 12345, 3 -> "345"; 3.5, 2 -> "03.5".
    static std::string formatZero(double number, int digits);
    // 123456789 -> "1億2345万6789".
    static std::string numberFormatJP(double number);
    // Digits to full-width digits.
    static std::string Han2Zen(std::string_view text);
    // Hours, minutes, seconds, two digits at least.
    static std::array<std::string, 3> secToArray(long long seconds);
    // The device's language is Japanese.
    static bool checkJP();

    // Splits the trimmed text at the separator. With start 0 the pieces are returned as they are;
    // otherwise they are stored from the start index on, up to the first empty piece.
    static std::vector<std::string> textToArray(std::string_view text, std::string_view separator, int start = 1);
    // Lines (up to the first empty one), each trimmed and split as textToArray does.
    static std::vector<std::vector<std::string>> textToArrayArray(std::string_view text, std::string_view separator,
                                                                  int lineStart = 1, int pieceStart = 1);
    static std::vector<std::string> textFieldToArray(const rt::TextField& field, std::string_view separator,
                                                     int start = 1);
    static std::vector<std::vector<std::string>> textFieldToArrayArray(const rt::TextField& field,
                                                                       std::string_view separator,
                                                                       int lineStart = 1, int pieceStart = 1);

    // Lightness from -1 to 1 as a colour transform; the clip keeps its alpha.
    static void meidoChange(rt::DisplayObject& clip, double lightness);
    // The stage position of the object's own origin.
    static rt::Point getGlobalPoint(const rt::DisplayObject& object);

    static std::vector<std::string> split(std::string_view text, std::string_view separator);

    // An address on the application server: "http://" + host + path.
    static std::string serverUrl(const std::string& domain, const std::string& path);
    // UTF-8 bytes percent-encoded as the classic escape function does: letters, digits and
    // @-_.*+/ stay, every other byte becomes %XX.
    static std::string escapeMessage(std::string_view text);

    // Hands an address or an app scheme to the system; failures are ignored.
    static void webOpen(const std::string& address);
    // A page of the root's application server (the path with its query); nothing without a server.
    static void openOnServer(const std::string& path);
    static void _review();
    static void _line_friend();
    static void _line(const std::string& sharedText);
    static void _fb(const std::string& message);
    static void _line_kidou();
    static void _tw_kidou();
    static void _fb_kidou();
    static void _insta_kidou();
    // Writes the share message (with a last line feed) into the field, its first line break a
    // carriage return as fields keep them.
    static void setShare(rt::TextField& field, const std::string& sharedText);
    // The field's text on the clipboard, its first carriage return a line feed again.
    static void copyShare(const rt::TextField& field);
};
