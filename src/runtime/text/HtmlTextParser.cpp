/*
 * Turns text field markup into formatted characters in a single pass. parseHtmlText cuts the input
 * at each "<", sends plain runs to HtmlBuilder::text and parsed tags to HtmlBuilder::tag, and
 * takes the result at the end. The builder keeps a stack of formats, with the base format at the
 * bottom and the innermost open element on top. Malformed markup raises no error: it is kept as
 * text or passed over.
 */
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

#include "runtime/text/HtmlText.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Attribute {
    std::string name;  // lower case
    std::string value;
};

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<Attribute> attributes;

    // Returns the first match when an attribute is repeated, and null when it is absent, which
    // differs from one present without a value (an empty string).
    const std::string* attribute(std::string_view key) const {
        for (const auto& a : attributes)
            if (a.name == key) return &a.value;
        return nullptr;
    }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decodes the entities of a piece of text or an attribute value.
std::string decodeEntities(std::string_view s) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\u00A0"}};
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t semicolon = s[i] == '&' ? s.find(';', i) : std::string_view::npos;
        // Limits the search to names of at most 9 characters, enough for "#x10FFFF", so a loose
        // "&" does not pair with a distant semicolon.
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out.push_back(s[i++]);
            continue;
        }
        std::string_view name = s.substr(i + 1, semicolon - i - 1);
        std::optional<std::string> decoded;
        for (const auto& [n, v] : kNamed)
            if (lower(name) == n) decoded = std::string(v);
        if (!decoded && name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long code = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The whole digit string must be consumed and the code must lie in 1 to 0x10FFFF.
            // "&#x41;" leaves "41", read in base 16 as 65, an "A"; "&#4z;" is not decoded.
            if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() && code > 0 && code <= 0x10FFFF) {
                decoded.emplace();
                text::appendUtf8(*decoded, static_cast<char32_t>(code));
            }
        }
        if (!decoded) {
            // Copies just the "&" and resumes after it, so an entity further on is still found:
            // "&&lt;" becomes "&<".
            out.push_back(s[i++]);
            continue;
        }
        out += *decoded;
        // Continues behind the entity, so its output is not decoded again: "&amp;lt;" gives the
        // text "&lt;".
        i = semicolon + 1;
    }
    return out;
}

// Reads the tag whose "<" is at `open`; returns the index after its ">" (or npos when the tag
// never closes, in which case the rest is text).
size_t readTag(std::string_view html, size_t open, Tag& tag) {
    size_t i = open + 1;
    auto skipSpace = [&] {
        while (i < html.size() && isSpace(html[i])) ++i;
    };
    auto readName = [&] {
        size_t start = i;
        while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '=' && html[i] != '/') ++i;
        return lower(html.substr(start, i - start));
    };
    skipSpace();
    if (i < html.size() && html[i] == '/') {
        // Set by a slash before the name only. The slash in "<br/>" is skipped further down, so
        // "<b/>" counts as an opening tag.
        tag.closing = true;
        ++i;
    }
    tag.name = readName();
    for (;;) {
        skipSpace();
        if (i >= html.size()) return std::string_view::npos;
        if (html[i] == '>') return i + 1;
        if (html[i] == '/') {
            ++i;
            continue;
        }
        Attribute attr{readName(), {}};
        if (attr.name.empty()) {
            // The name is empty when a "=" stands here. Stepping over it is what keeps the loop
            // moving.
            ++i;  // a stray character inside the tag
            continue;
        }
        skipSpace();
        if (i < html.size() && html[i] == '=') {
            ++i;
            skipSpace();
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                char quote = html[i++];
                // A quoted value may contain ">" or spaces. If the quote does not close, the tag
                // counts as unclosed.
                size_t close = html.find(quote, i);
                if (close == std::string_view::npos) return std::string_view::npos;
                attr.value = decodeEntities(html.substr(i, close - i));
                i = close + 1;
            } else {
                // An unquoted value ends at a space or ">" and so keeps a slash: size=12/> gives
                // "12/".
                size_t start = i;
                while (i < html.size() && !isSpace(html[i]) && html[i] != '>') ++i;
                attr.value = decodeEntities(html.substr(start, i - start));
            }
        }
        tag.attributes.push_back(std::move(attr));
    }
}

// Builds the text from runs and tags in document order. A closing p only notes that a break is
// due; it is written when something follows, so "<p>a</p><p>b</p>" gives "a\rb" with no empty
// paragraph at the end.
class HtmlBuilder {
public:
    explicit HtmlBuilder(const CharFormat& base) : paragraphFormat_(base) { stack_.push_back({"", base}); }

    void text(std::string_view raw) {
        // Entities are decoded after the tags have been cut out, so "&lt;b&gt;" shows as
        // characters and opens nothing.
        std::u32string chars = text::utf8ToU32(decodeEntities(raw));
        if (chars.empty()) return;
        flushBreak();
        out_.append(chars, current());
        paragraphFormat_ = current();
    }

    void tag(const Tag& tag) {
        if (tag.name == "br") {
            // A break still due from a closed paragraph must come before this one.
            flushBreak();
            out_.append(U"\r", current());
            return;
        }
        if (tag.name == "p") {
            if (tag.closing) {
                pop("p");
                pendingBreak_ = true;
                return;
            }
            // A paragraph starts on a new line: "a<p>b" gets a break, while "a<br><p>b" gets no
            // second one. It is written before the push so that it carries the format of the
            // paragraph it ends.
            if (pendingBreak_ || (!out_.empty() && out_.chars().back() != U'\r')) {
                pendingBreak_ = true;
                flushBreak();
            }
            TextFormat f;
            if (const auto* a = tag.attribute("align")) f.align = alignFromName(*a);
            push("p", f);
            return;
        }
        if (tag.name != "font" && tag.name != "b") return;
        if (tag.closing) {
            pop(tag.name);
            return;
        }
        TextFormat f;
        if (tag.name == "b") f.bold = true;
        if (const auto* a = tag.attribute("face")) f.font = *a;
        if (const auto* a = tag.attribute("color")) f.color = parseColor(*a);
        // Relative sizes build on the enclosing element, whose format is still on top because the
        // push comes afterwards. An unreadable size stays unset and the surrounding one carries
        // on.
        if (const auto* a = tag.attribute("size")) f.size = parseSize(*a, current().size);
        push(tag.name, f);
    }

    // Moves the text out, so this is the last call made on a builder.
    FormattedText take() { return std::move(out_); }

private:
    struct Entry {
        std::string tag;
        CharFormat format;
    };

    const CharFormat& current() const { return stack_.back().format; }

    void push(const std::string& name, const TextFormat& f) {
        stack_.push_back({name, f.appliedTo(current())});
        // Recorded on opening and not restored by pop, so the break after an empty "<p><font
        // size=20></font></p>" has size 20, the format that empty paragraph shows with.
        paragraphFormat_ = current();
    }

    // Closes the innermost open element of that name, and any left open inside it.
    void pop(const std::string& name) {
        // Stops above index 0, so the base entry survives and current() has something to return. A
        // closing tag without a partner changes nothing; "</b>" in "<b><font>x</b>" closes both
        // elements.
        for (size_t i = stack_.size(); i-- > 1;) {
            if (stack_[i].tag == name) {
                stack_.resize(i);
                return;
            }
        }
    }

    void flushBreak() {
        if (!pendingBreak_) return;
        pendingBreak_ = false;
        out_.append(U"\r", paragraphFormat_);
    }

    // "+2" and "-2" are relative to the size around them, as in the classic markup.
    static std::optional<int> parseSize(const std::string& s, int around) {
        if (s.empty()) return std::nullopt;
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        // Anything left after the digits makes the size unreadable, as in "12pt".
        if (*end != '\0' || (v == 0 && s != "0")) return std::nullopt;
        // Around a size of 12, "+2" gives 14 and "-2" gives 10, while "-20" gives -8 and is
        // refused below.
        if (s[0] == '+' || s[0] == '-') v += around;
        if (v < 1) return std::nullopt;
        return static_cast<int>(v);
    }

    std::vector<Entry> stack_;
    FormattedText out_;
    CharFormat paragraphFormat_;
    bool pendingBreak_ = false;
};

}  // namespace

FormattedText parseHtmlText(std::string_view html, const CharFormat& base) {
    HtmlBuilder builder(base);
    size_t i = 0;
    while (i < html.size()) {
        size_t open = html.find('<', i);
        if (open == std::string_view::npos) open = html.size();
        if (open > i) builder.text(html.substr(i, open - i));
        if (open >= html.size()) break;
        Tag tag;
        size_t after = readTag(html, open, tag);
        if (after == std::string_view::npos) {
            // The rest is kept as text including its "<", so "a < b" comes through whole.
            builder.text(html.substr(open));
            break;
        }
        builder.tag(tag);
        i = after;
    }
    return builder.take();
}

}  // namespace rt
