/*
 * Serialises formatted text as markup: one P element per paragraph, holding a FONT element for
 * each stretch of characters that sameRun treats as alike.
 */
#include "runtime/text/HtmlText.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

void appendEscaped(std::string& out, std::u32string_view chars, bool inAttribute) {
    for (char32_t c : chars) {
        switch (c) {
            case U'<': out += "&lt;"; break;
            case U'>': out += "&gt;"; break;
            case U'&': out += "&amp;"; break;
            case U'"':
                // A bare quote would end an attribute value early; in running text it is harmless.
                if (inAttribute) out += "&quot;";
                else out.push_back('"');
                break;
            default: text::appendUtf8(out, c);
        }
    }
}

void appendRun(std::string& out, const CharFormat& f, std::u32string_view chars) {
    out += "<FONT FACE=\"";
    appendEscaped(out, text::utf8ToU32(f.face), true);
    out += "\" SIZE=\"" + std::to_string(f.size) + "\" COLOR=\"" + colorText(f.color) + "\">";
    if (f.bold) out += "<B>";
    appendEscaped(out, chars, false);
    if (f.bold) out += "</B>";
    out += "</FONT>";
}

}  // namespace

std::string writeHtmlText(const FormattedText& text, const CharFormat& trailing) {
    std::string out;
    const std::u32string& chars = text.chars();
    for (const auto& p : text.paragraphs(trailing)) {
        out += "<P ALIGN=\"";
        out += alignName(p.align);
        out += "\">";
        // An empty paragraph still writes one FONT element, which preserves its format. The loop
        // below then does nothing, as begin + 1 is already past end.
        if (p.begin == p.end) appendRun(out, *p.emptyFormat, {});
        size_t runStart = p.begin;
        // Going up to p.end closes the last run. For a paragraph 0 to 5 whose format changes at 3,
        // the runs are 0-3 and 3-5.
        for (size_t i = p.begin + 1; i <= p.end; ++i) {
            if (i < p.end && text.formatAt(i).sameRun(text.formatAt(runStart))) continue;
            appendRun(out, text.formatAt(runStart), std::u32string_view(chars).substr(runStart, i - runStart));
            runStart = i;
        }
        out += "</P>";
    }
    return out;
}

}  // namespace rt
