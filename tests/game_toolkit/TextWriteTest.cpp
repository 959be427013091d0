/*
 * Runs a TextWrite, which types queued text into a text field one character at a time, and checks
 * what the field shows after each call. Text goes in with addText(), writeStart() arms the writer
 * and each writeLoop() call counts as one frame, while textAllWrite() puts everything out at once.
 * The tests call the writer directly instead of ticking the device, so frame numbers in the cases
 * are call numbers. They cover timing, measured line breaks, the scrolling of a full field, colour
 * rules, pauses and font size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "common/TextWrite.h"
#include "runtime/TextField.h"
#include "runtime/text/Utf8.h"

namespace {

constexpr int kSize = 24;
constexpr double kWidth = 200;

rt::TextFormat inGothic24() {
    rt::TextFormat format;
    format.size = kSize;
    return format;
}

std::vector<std::string> linesOf(const std::string& text) {
    // Starts with one empty line, so the result is never empty, and a trailing \r yields an empty
    // last line. Splitting by byte is sound in UTF-8, where \r never occurs inside a longer
    // character.
    std::vector<std::string> lines{""};
    for (char c : text) {
        if (c == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// A message field in the Japanese Gothic at 24 points, 200 wide and three lines tall.
class TextWriteTest : public ToolkitTest {
protected:
    // The height comes from measuring three sample lines, so it fits the font in use; the format
    // has to be set before that. The sample is cleared again so that each test starts with an
    // empty field.
    TextWriteTest() {
        field->setDefaultTextFormat(inGothic24());
        field->setMultiline(true);
        field->setWordWrap(true);
        field->setWidth(kWidth);
        field->setText("あ\rあ\rあ");
        field->setHeight(field->textHeight() + 1);
        field->setText("");
        stage().addChild(field);
    }

    // Plain width of a text in the field's format, as the writer measures it.
    double widthOf(const std::string& text) {
        // Measures in a separate field without word wrap, which leaves the field under test
        // untouched.
        auto probe = std::make_shared<rt::TextField>();
        probe->setDefaultTextFormat(inGothic24());
        probe->setWidth(kWidth);
        probe->setText(text);
        return probe->textWidth();
    }

    // The frame (1-based call of writeLoop) on which the field first shows `length` characters.
    std::vector<int> framesShowing(TextWrite& writer, int calls) {
        // Entry i holds the number of characters shown after call i + 1. Code points are counted
        // rather than bytes, and a line break in the field counts as one.
        std::vector<int> lengths;
        for (int i = 0; i < calls; ++i) {
            writer.writeLoop();
            std::u32string shown = rt::text::utf8ToU32(field->text());
            lengths.push_back(static_cast<int>(shown.size()));
        }
        return lengths;
    }

    std::shared_ptr<rt::TextField> field = std::make_shared<rt::TextField>();
};

// The constructor learns the field's markup and line capacity, so it must leave the text as it
// found it. It switches word wrap off, since the writer sets the line breaks itself.
TEST_F(TextWriteTest, TakesTheFieldsOwnMarkupAroundOneCharacter) {
    field->setText("前の文");
    TextWrite writer(field);
    EXPECT_EQ(writer.tagStart(), "<P ALIGN=\"LEFT\"><FONT FACE=\"IPAexGothic\" SIZE=\"24\" COLOR=\"#000000\">");
    EXPECT_EQ(writer.tagEnd(), "</FONT></P>");
    EXPECT_EQ(writer.defFontSize(), kSize);
    EXPECT_EQ(writer.lineMax(), 3);
    EXPECT_EQ(field->text(), "前の文") << "restored";
    EXPECT_FALSE(field->wordWrap());
}

// Character k shows on frame 3k - 2, so the fifth comes on frame 13. That frame still answers
// WRITE_GOING; the next call answers WRITE_DONE once and stops the writer, and later calls answer
// WRITE_IDLE.
TEST_F(TextWriteTest, AtSpeedThreeTheFirstCharacterComesAtOnceAndEachNextThreeFramesLater) {
    TextWrite writer(field);
    writer.setWriteSpeed(3);
    writer.addText("あいうえお");
    EXPECT_EQ(writer.writeLoop(), TextWrite::WRITE_IDLE) << "not started";
    writer.writeStart();
    std::vector<int> shown;
    std::vector<int> answers;
    for (int i = 0; i < 13; ++i) {
        answers.push_back(writer.writeLoop());
        shown.push_back(static_cast<int>(rt::text::utf8ToU32(field->text()).size()));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5}));
    EXPECT_EQ(answers, std::vector<int>(13, TextWrite::WRITE_GOING));
    EXPECT_EQ(writer.writeLoop(), TextWrite::WRITE_DONE);
    EXPECT_FALSE(writer.isStart());
    EXPECT_EQ(writer.writeLoop(), TextWrite::WRITE_IDLE);
    EXPECT_EQ(field->text(), "あいうえお");
}

TEST_F(TextWriteTest, SpeedBelowOneIsOneFramePerCharacter) {
    TextWrite writer(field);
    writer.setWriteSpeed(0);
    writer.addText("abc");
    writer.writeStart();
    EXPECT_EQ(framesShowing(writer, 3), (std::vector<int>{1, 2, 3}));
}

// A line may be up to 197 wide, 3 less than the field. Each line must fit, and adding the next
// line's first letter must make it too wide, so no line breaks early. Joining the lines proves
// that no letter is lost or doubled at a break.
TEST_F(TextWriteTest, WrapsByMeasuringAlsoInsideAWord) {
    TextWrite writer(field);
    const std::string word = "abcdefghijklmnopqrstuvwxyzabcdefghij";
    writer.addText(word);
    writer.textAllWrite();
    std::vector<std::string> lines = linesOf(field->text());
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        EXPECT_LE(widthOf(lines[i]), kWidth - 3) << "line " << i;
        if (i + 1 < lines.size()) {
            EXPECT_GT(widthOf(lines[i] + lines[i + 1].substr(0, 1)), kWidth - 3)
                << "line " << i << " takes all that fits";
        }
    }
    EXPECT_EQ(joined, word);
}

TEST_F(TextWriteTest, TheCharacterThatDoesNotFitOpensTheNextLineAfterOneMoreWait) {
    TextWrite writer(field);
    writer.setWriteSpeed(3);
    writer.addText("あいうえおかきくけこさしすせそ");
    writer.writeStart();
    int firstLine = 0;
    int frameOfNextLine = 0;
    for (int frame = 1; frame <= 60 && frameOfNextLine == 0; ++frame) {
        writer.writeLoop();
        std::vector<std::string> lines = linesOf(field->text());
        // Overwritten on each frame while there is one line, so it ends up as the number of
        // characters that fitted.
        if (lines.size() == 1) firstLine = static_cast<int>(rt::text::utf8ToU32(lines[0]).size());
        if (lines.size() == 2) frameOfNextLine = frame;
    }
    // The first line's n characters come on frames 1, 4, ... 3n - 2. The next one is tried on
    // frame 3n + 1, does not fit, and is taken again after a wait that counts that frame.
    ASSERT_GT(firstLine, 1);
    // Fewer than the 15 characters of the text, so a wrap did take place. If 8 fit, the last of
    // them comes on frame 22, the ninth is tried on 25 and shows on 27, which is 3 * 8 + 3.
    EXPECT_LT(firstLine, 15);
    EXPECT_EQ(frameOfNextLine, 3 * firstLine + 3);
}

// At one frame a character, each break also uses a frame: the third one falls on frame 9 and
// changes nothing on screen. The first line is dropped on frame 10, when よ needs the fourth line,
// and not when the break is read.
TEST_F(TextWriteTest, AFullFieldDropsItsFirstLineWhenANewLineOpens) {
    TextWrite writer(field);
    writer.setWriteSpeed(1);
    writer.addText("いち\rにい\rさん\rよん");
    writer.writeStart();
    for (int i = 0; i < 9; ++i) writer.writeLoop();  // up to the third line break
    EXPECT_EQ(field->text(), "いち\rにい\rさん");
    writer.writeLoop();
    EXPECT_EQ(field->text(), "にい\rさん\rよ");
    writer.textAllWrite();
    EXPECT_EQ(field->text(), "にい\rさん\rよん");
}

struct BreakCase {
    const char* name;
    const char* text;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreakTest : public TextWriteTest, public ::testing::WithParamInterface<BreakCase> {};

// A break takes a turn of its own but no full wait after it: c follows one frame later, on 8, and
// the normal pace of 3 resumes with d on 11.
TEST_P(LineBreakTest, StartsANewLineAndTheNextCharacterFollowsOnTheNextFrame) {
    TextWrite writer(field);
    writer.setWriteSpeed(3);
    writer.addText(GetParam().text);
    writer.writeStart();
    std::vector<std::string> seen;
    for (int i = 0; i < 11; ++i) {
        writer.writeLoop();
        seen.push_back(field->text());
    }
    // a on 1, b on 4, the break on 7 (nothing new shows), c on 8, d on 11.
    EXPECT_EQ(seen[5], "ab");
    EXPECT_EQ(seen[6], "ab");
    EXPECT_EQ(seen[7], "ab\rc");
    EXPECT_EQ(seen[10], "ab\rcd");
}

// The \r\n pair has to count as a single break, and Θ in the text works as a break too.
INSTANTIATE_TEST_SUITE_P(Breaks, LineBreakTest,
                         ::testing::Values(BreakCase{"crlf", "ab\r\ncd"}, BreakCase{"lf", "ab\ncd"},
                                           BreakCase{"cr", "ab\rcd"}, BreakCase{"theta", "abΘcd"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Trimming strips the leading spaces and break and the trailing ones, leaving ab, two breaks and
// c. The second break finds no text since the first, so it adds no line.
TEST_F(TextWriteTest, EachLineBreakCountsOnceAndTheTextIsTrimmed) {
    TextWrite writer(field);
    writer.addText("  \r\nab\r\n\rc \n");
    writer.textAllWrite();
    EXPECT_EQ(field->text(), "ab\rc") << "an empty line opens no line of its own";
}

TEST_F(TextWriteTest, ASecondTextStartsANewLineUnlessKaigyoIsFalse) {
    TextWrite writer(field);
    writer.addText("abc");
    writer.addText("def");
    writer.addText("gh", false);
    writer.textAllWrite();
    EXPECT_EQ(field->text(), "abc\rdefgh");
}

// The break before an added text uses the first frame, so c appears on the second. The writer has
// stopped by then and needs a new writeStart().
TEST_F(TextWriteTest, AddingAfterTheEndWritesOnWithTheNextStart) {
    TextWrite writer(field);
    writer.addText("ab");
    writer.textAllWrite();
    writer.addText("cd");
    writer.writeStart();
    writer.writeLoop();
    EXPECT_EQ(field->text(), "ab") << "the break";
    writer.writeLoop();
    EXPECT_EQ(field->text(), "ab\rc");
}

// Words are matched with the pause characters taken out, so ミミ is found at positions 2 and 3
// although a | stands between them. The last ミ has no partner and stays black. A rule for an empty
// word colours nothing, and a rule without a size keeps 24.
TEST_F(TextWriteTest, ColourRulesMarkTheirWordEvenAcrossPauseCharacters) {
    TextWrite writer(field);
    writer.setMachiNoDisp("|", 0);
    writer.setColor("ミミ", "#FF6699");
    writer.setColor("ミミ", "#00FF00");  // a second rule for the same word is ignored
    writer.setColor("と", "#0000FF", 30);
    writer.setColor("", "#123456");
    writer.addText("カベミ|ミとミ");
    writer.textAllWrite();
    ASSERT_EQ(field->text(), "カベミミとミ") << "the pause character never shows";
    // The fallback differs from every expected colour, so a character without a colour fails the
    // check.
    auto colorAt = [&](int i) { return field->getTextFormat(i, i + 1).color.value_or(0xDEAD); };
    EXPECT_EQ(colorAt(0), 0x000000u);
    EXPECT_EQ(colorAt(2), 0xFF6699u);
    EXPECT_EQ(colorAt(3), 0xFF6699u);
    EXPECT_EQ(colorAt(4), 0x0000FFu);
    EXPECT_EQ(field->getTextFormat(4, 5).size, 30);
    EXPECT_EQ(field->getTextFormat(2, 3).size, kSize);
    EXPECT_EQ(colorAt(5), 0x000000u) << "the word must fit within the text";
}

// Rules are applied when a text is added: the first ミミ stays black although its rule exists before
// it is written. clearText() keeps the rules, and clearColor() is what removes them.
TEST_F(TextWriteTest, RulesApplyToTextsAddedAfterThemAndSurviveClearText) {
    TextWrite writer(field);
    writer.addText("ミミ");
    writer.setColor("ミミ", "#FF6699");
    writer.textAllWrite();
    EXPECT_EQ(field->getTextFormat(0, 1).color, 0x000000u);
    writer.clearText();
    EXPECT_EQ(field->text(), "");
    writer.addText("ミミ");
    writer.textAllWrite();
    EXPECT_EQ(field->getTextFormat(0, 1).color, 0xFF6699u);
    writer.clearText();
    writer.clearColor();
    writer.addText("ミミ");
    writer.textAllWrite();
    EXPECT_EQ(field->getTextFormat(0, 1).color, 0x000000u);
}

// Text is displayed inside the field's markup, so these characters must come out literally and not
// be read as tags.
TEST_F(TextWriteTest, MarkupCharactersAreWrittenAsText) {
    TextWrite writer(field);
    writer.addText("a<b>&c");
    writer.textAllWrite();
    EXPECT_EQ(field->text(), "a<b>&c");
}

struct WaitCase {
    const char* name;
    int speed;
    bool invisible;
    int extra;
    // Must be at least 2, because the test also reads the frame before it.
    int frameOfNext;  // the frame on which the character after the pause shows
    // The pause character is included when it is visible: 2 for あ|, but 1 when it is hidden.
    int shownBefore;  // characters shown just before it
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTest : public TextWriteTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, PausesAfterTheChosenCharacter) {
    const WaitCase& c = GetParam();
    TextWrite writer(field);
    writer.setWriteSpeed(c.speed);
    if (c.invisible) {
        writer.setMachiNoDisp("|", c.extra);
    } else {
        writer.setMachi("|", c.extra);
    }
    writer.addText("あ|い");
    writer.writeStart();
    std::vector<int> lengths = framesShowing(writer, c.frameOfNext);
    // Frame f is entry f - 1, so this is the frame just before the next character shows. Checking
    // both frames catches a pause that is too short as well as one that is too long.
    EXPECT_EQ(lengths[c.frameOfNext - 2], c.shownBefore);
    EXPECT_EQ(lengths[c.frameOfNext - 1], c.shownBefore + 1);
    EXPECT_EQ(rt::text::utf8ToU32(field->text()).back(), U'い');
}

// Visible pauses give 4 + 3 + 5 = 12 and, with no extra, 4 + 3 = 7. Hidden ones give 4 + 7 - 1 =
// 10. An extra of -2 counts as 0, so the result is 4 + 3 - 1 = 6 and not 4.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(
        // あ on 1, | on 4, then 5 more than the speed: い on 12.
        WaitCase{"afterCharacter", 3, false, 5, 12, 2},
        WaitCase{"afterCharacterNoExtra", 3, false, 0, 7, 2},
        // あ on 1; | is taken on 4 and the count starts again there, so い comes on 4 + 7 - 1.
        WaitCase{"invisible", 3, true, 4, 10, 1},
        WaitCase{"invisibleNoExtra", 3, true, -2, 6, 1},
        // At one frame a character, a pause of 0 lets い follow in the same frame as |.
        WaitCase{"invisibleSameFrame", 1, true, 0, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The size goes into the opening markup, so it holds for the whole field at the next display:
// restoring the default brings the earlier あ back to 24 too.
TEST_F(TextWriteTest, FontSizeChangesLaterDisplaysAndCanBeRestored) {
    TextWrite writer(field);
    writer.setFontSize(30);
    EXPECT_NE(writer.tagStart().find("SIZE=\"30\""), std::string::npos);
    writer.addText("あ");
    writer.textAllWrite();
    EXPECT_EQ(field->getTextFormat(0, 1).size, 30);
    writer.setDefaultFontSize();
    writer.addText("い");
    writer.textAllWrite();
    EXPECT_EQ(field->getTextFormat(0, 1).size, kSize) << "the whole field is redisplayed";
}

// With 8 points of width not even one character fits the limit. Each must still be placed on an
// empty line, or the writer would keep opening lines without getting anywhere.
TEST_F(TextWriteTest, ACharacterWiderThanTheFieldStillGetsALine) {
    field->setWidth(8);
    TextWrite writer(field);
    writer.addText("あい");
    writer.textAllWrite();
    EXPECT_EQ(field->text(), "あ\rい");
}

}  // namespace
