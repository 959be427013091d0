/*
 * Checks the HTML text parser and writer against each other. Loose input markup is parsed over a
 * base format and written back in one strict form, and the table pairs each input with that form.
 * Further tests look at the parsed characters and formats directly, where the written form would
 * not show which step went wrong.
 */
#include <gtest/gtest.h>

#include "runtime/text/HtmlText.h"
#include "runtime/text/Utf8.h"

namespace rt {
namespace {

// BASE below spells out these same values, so a change here must be made there too.
CharFormat baseFormat() {
    CharFormat f;
    f.face = "IPAexGothic";
    f.size = 24;
    f.color = 0x333333;
    return f;
}

// Parsing and writing share one base format, so attributes missing from the input show up as base
// values in the output.
std::string roundTrip(const std::string& html) { return writeHtmlText(parseHtmlText(html, baseFormat()), baseFormat()); }

std::string plain(const FormattedText& t) { return text::u32ToUtf8(t.chars()); }

// `classic` is the expected output for `input`. `name` becomes part of the gtest test name, so it
// may hold only letters and digits and must be unique.
struct ClassicCase {
    const char* name;
    const char* input;
    const char* classic;
};

// gtest finds this by argument-dependent lookup and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const ClassicCase& c, std::ostream* os) { *os << c.name; }

class ClassicFormTest : public ::testing::TestWithParam<ClassicCase> {};

TEST_P(ClassicFormTest, ReadsBackInTheClassicForm) {
    EXPECT_EQ(roundTrip(GetParam().input), GetParam().classic);
}

// Feeds the expected output back in: strict markup must come out unchanged, so repeated reading
// and writing of a field adds nothing.
TEST_P(ClassicFormTest, ClassicFormIsAFixedPoint) {
    EXPECT_EQ(roundTrip(GetParam().classic), GetParam().classic);
}

// Joins adjacent string literals, so each argument must itself be a literal.
#define RUN(face, size, color, body) "<FONT FACE=\"" face "\" SIZE=\"" size "\" COLOR=\"" color "\">" body "</FONT>"
#define BASE(body) RUN("IPAexGothic", "24", "#333333", body)

// Some values follow from the base: size=+6 gives 24 + 6 = 30, and a short #00f widens to #0000FF.
// Breaks and line ends start a new paragraph, even an empty last one, while unknown entities and
// an unclosed tag stay as text and are escaped on output.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ClassicFormTest,
    ::testing::Values(
        ClassicCase{"empty", "", "<P ALIGN=\"LEFT\">" BASE("") "</P>"},
        ClassicCase{"plainText", "あ", "<P ALIGN=\"LEFT\">" BASE("あ") "</P>"},
        ClassicCase{"colouredRun", "a<font color='#ff00b7'>赤</font>b",
                    "<P ALIGN=\"LEFT\">" BASE("a") RUN("IPAexGothic", "24", "#FF00B7", "赤") BASE("b") "</P>"},
        ClassicCase{"upperCaseAttributes", "<FONT COLOR=\"#FF00B7\" SIZE=\"30\">x</FONT>", "<P ALIGN=\"LEFT\">" RUN("IPAexGothic", "30", "#FF00B7", "x") "</P>"},
        ClassicCase{"relativeSize", "<Font Face='IPAexGothic' size=+6>x</Font>", "<P ALIGN=\"LEFT\">" RUN("IPAexGothic", "30", "#333333", "x") "</P>"},
        ClassicCase{"breakTags", "a<br>b<BR/>c", "<P ALIGN=\"LEFT\">" BASE("a") "</P><P ALIGN=\"LEFT\">" BASE("b") "</P><P ALIGN=\"LEFT\">" BASE("c") "</P>"},
        ClassicCase{"newlines", "a\rb\nc", "<P ALIGN=\"LEFT\">" BASE("a") "</P><P ALIGN=\"LEFT\">" BASE("b") "</P><P ALIGN=\"LEFT\">" BASE("c") "</P>"},
        ClassicCase{"paragraphAlignment", "<p align='center'>中</p><p align=\"right\">右</p>",
                    "<P ALIGN=\"CENTER\">" BASE("中") "</P><P ALIGN=\"RIGHT\">" BASE("右") "</P>"},
        ClassicCase{"bold", "<b>太</b>字", "<P ALIGN=\"LEFT\">" BASE("<B>太</B>") BASE("字") "</P>"},
        ClassicCase{"entities", "&lt;&gt;&amp;&quot;&apos;&#12354;", "<P ALIGN=\"LEFT\">" BASE("&lt;&gt;&amp;\"'あ") "</P>"},
        ClassicCase{"unknownEntity", "a&bogus;b & c", "<P ALIGN=\"LEFT\">" BASE("a&amp;bogus;b &amp; c") "</P>"},
        ClassicCase{"ignoredTags", "<u>下</u><unknown attr=1>線", "<P ALIGN=\"LEFT\">" BASE("下線") "</P>"},
        ClassicCase{"trailingNewline", "a\r", "<P ALIGN=\"LEFT\">" BASE("a") "</P><P ALIGN=\"LEFT\">" BASE("") "</P>"},
        ClassicCase{"nestedFonts", "<font color='#00f'>a<font size='10'>b</font>c</font>",
                    "<P ALIGN=\"LEFT\">" RUN("IPAexGothic", "24", "#0000FF", "a") RUN("IPAexGothic", "10", "#0000FF", "b")
                        RUN("IPAexGothic", "24", "#0000FF", "c") "</P>"},
        ClassicCase{"unclosedTag", "unclosed <font", "<P ALIGN=\"LEFT\">" BASE("unclosed &lt;font") "</P>"}),
    [](const ::testing::TestParamInfo<ClassicCase>& info) { return std::string(info.param.name); });

TEST(HtmlTextParse, ParagraphsBecomeCarriageReturns) {
    auto t = parseHtmlText("<p>one</p><p>two</p>three<p>four</p>", baseFormat());
    // Bare text between paragraphs gets a line of its own, and the last closing tag adds no
    // carriage return.
    EXPECT_EQ(plain(t), "one\rtwo\rthree\rfour");
}

TEST(HtmlTextParse, MisnestedClosingTagsDoNotLeakFormats) {
    // The closing font tag also ends the bold opened inside it, so "y" returns to the base format
    // in both weight and colour.
    auto t = parseHtmlText("<font color='#ff0000'><b>x</font>y", baseFormat());
    ASSERT_EQ(t.length(), 2u);
    EXPECT_TRUE(t.formatAt(0).bold);
    EXPECT_EQ(t.formatAt(0).color, 0xFF0000u);
    EXPECT_FALSE(t.formatAt(1).bold);
    EXPECT_EQ(t.formatAt(1).color, 0x333333u);
}

// The typewriter's way of learning a field's markup: set one character, read back, split.
TEST(HtmlTextParse, SplitAroundOneCharacterRebuildsTheSameFormat) {
    std::string classic = roundTrip("あ");
    size_t at = classic.find("あ");
    ASSERT_NE(at, std::string::npos);
    // The offset is in bytes, and this character takes several in UTF-8, so its encoded size is
    // used instead of 1.
    std::string start = classic.substr(0, at), end = classic.substr(at + std::string("あ").size());
    EXPECT_EQ(start, "<P ALIGN=\"LEFT\"><FONT FACE=\"IPAexGothic\" SIZE=\"24\" COLOR=\"#333333\">");
    EXPECT_EQ(end, "</FONT></P>");
    // New text goes between the learned halves, with a line break and a nested colour inside the
    // still open font tag.
    auto lines = parseHtmlText(start + "一行目\r二<FONT COLOR=\"#ff00b7\">行</FONT>目" + end, baseFormat());
    EXPECT_EQ(plain(lines), "一行目\r二行目");
    // Positions count characters, the break included: three on the first line, the break at 3,
    // then the recoloured one at 5. Its size still comes from the outer font tag.
    EXPECT_EQ(lines.formatAt(5).color, 0xFF00B7u);
    EXPECT_EQ(lines.formatAt(5).size, 24);
}

}  // namespace
}  // namespace rt
