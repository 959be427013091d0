/*
 * Tests the text field's layout and behaviour: line breaking, scrolling, automatic sizing,
 * formatting, font fallback and drawing. The fields come from makeField, so the expected numbers
 * rest on its 24-point face and on a gutter of 4, both sides together, between the box and its
 * text. Expected sizes are taken from the field's own line metrics where they depend on the font.
 * Scroll positions count lines from 1, while line and character indexes count from 0.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>

#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace rt {
namespace {

// A field the way the game's screens make them: the Japanese Gothic at 24 points.
std::shared_ptr<TextField> makeField(double width, double height, bool wrap) {
    auto f = std::make_shared<TextField>();
    TextFormat format;
    format.font = "IPAexGothic";
    format.size = 24;
    format.color = 0x222222;
    f->setDefaultTextFormat(format);
    f->setWidth(width);
    f->setHeight(height);
    f->setMultiline(true);
    f->setWordWrap(wrap);
    return f;
}

const std::string kLongJapanese =
    "壁の向こうから聞こえてくる話し声に、私はそっと耳を澄ませた。となりの部屋の住人は、毎晩同じ時間に誰かと話している。";

TEST(TextFieldLines, CarriageReturnAndLineFeedBreakLines) {
    auto f = makeField(400, 300, false);
    // The three kinds of break are each stored as one carriage return. That makes four lines of
    // three characters and three breaks, 15 in length, and the second line starts at offset 4.
    // Offsets count characters, not UTF-8 bytes.
    f->setText("一行目\r二行目\n三行目\r\n四行目");
    EXPECT_EQ(f->numLines(), 4);
    EXPECT_EQ(f->text(), "一行目\r二行目\r三行目\r四行目");
    EXPECT_EQ(f->getLineText(0), "一行目\r");
    EXPECT_EQ(f->getLineText(3), "四行目");
    EXPECT_EQ(f->getLineOffset(1), 4);
    EXPECT_EQ(f->length(), 15);
}

TEST(TextFieldLines, WrappingJapaneseAddsLinesAndKeepsEveryCharacter) {
    auto wide = makeField(2000, 300, true);
    wide->setText(kLongJapanese);
    ASSERT_EQ(wide->numLines(), 1);
    auto narrow = makeField(200, 300, true);
    narrow->setText(kLongJapanese);
    EXPECT_GT(narrow->numLines(), 5);
    std::string joined;
    for (int i = 0; i < narrow->numLines(); ++i) {
        joined += narrow->getLineText(i);
        // The line has the box less its gutter to fill, 196 of 200, and half a unit is allowed for
        // rounding.
        EXPECT_LE(narrow->getLineMetrics(i).width, 200 - 4 + 0.5) << "line " << i;
    }
    // Wrapping must not put break characters into the text: the lines joined give back exactly
    // what was set.
    EXPECT_EQ(joined, kLongJapanese);
    EXPECT_NEAR(narrow->textHeight(), narrow->numLines() * narrow->getLineMetrics(0).height, 1.0);
}

// Pango's line breaking keeps closing punctuation off the start of a line (kinsoku).
TEST(TextFieldLines, NoLineStartsWithClosingPunctuation) {
    auto f = makeField(130, 600, true);
    f->setText("あいうえおかきく。けこさしすせそたち、つてとなにぬねの」はひふへほ");
    ASSERT_GT(f->numLines(), 2);
    // The first line is left out, since it starts where the text starts. rfind with position 0
    // looks only at the very beginning, so a result of 0 would mean that the line opens with that
    // mark.
    for (int i = 1; i < f->numLines(); ++i) {
        std::string line = f->getLineText(i);
        EXPECT_NE(line.rfind("。", 0), 0u) << line;
        EXPECT_NE(line.rfind("、", 0), 0u) << line;
        EXPECT_NE(line.rfind("」", 0), 0u) << line;
    }
}

TEST(TextFieldLines, EmptyFieldHasOneLineOfTheDefaultHeight) {
    auto f = makeField(200, 100, true);
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_EQ(f->textWidth(), 0);
    EXPECT_GT(f->textHeight(), 20);
    EXPECT_THROW(f->getLineMetrics(1), std::out_of_range);
}

class TextFieldScroll : public ::testing::Test {
protected:
    void SetUp() override {
        // The height is 0 at first because the right one depends on a line height that is known
        // only after the text is laid out.
        field = makeField(300, 0, false);
        std::string text;
        // The break goes before each line but the first. A trailing one would give an eleventh
        // line and shift the limits the tests expect.
        for (int i = 1; i <= 10; ++i) text += (i > 1 ? "\r" : "") + std::string("行") + std::to_string(i);
        field->setText(text);
        lineHeight = field->getLineMetrics(0).height;
        field->setHeight(4 + 3 * lineHeight + lineHeight / 2);  // three whole lines and a half
    }
    std::shared_ptr<TextField> field;
    double lineHeight = 0;
};

// Only whole lines count, so three of the three and a half are visible. The bottom line is scrollV
// + 3 - 1, which is 3 at the start and 7 after scrolling to 5, and the furthest position is 10 - 3
// + 1 = 8.
TEST_F(TextFieldScroll, MaxAndBottomScrollFollowTheVisibleLines) {
    EXPECT_EQ(field->numLines(), 10);
    EXPECT_EQ(field->scrollV(), 1);
    EXPECT_EQ(field->bottomScrollV(), 3);
    EXPECT_EQ(field->maxScrollV(), 8);
    field->setScrollV(5);
    EXPECT_EQ(field->bottomScrollV(), 7);
}

TEST_F(TextFieldScroll, ScrollVIsClampedAndDispatchesScroll) {
    int scrolls = 0;
    field->addEventListener(EventType::Scroll, [&](Event&) { ++scrolls; });
    field->setScrollV(99);
    EXPECT_EQ(field->scrollV(), 8);
    field->setScrollV(-3);
    EXPECT_EQ(field->scrollV(), 1);
    // The field is already at 1, so this sends no event: the two counted are the moves to 8 and
    // back to 1.
    field->setScrollV(1);
    EXPECT_EQ(scrolls, 2);
}

TEST_F(TextFieldScroll, ShorterTextPullsScrollBack) {
    field->setScrollV(8);
    field->setText("一\r二\r三\r四");
    // Four lines with three visible leave 4 - 3 + 1 = 2 positions, so the old position 8 has to
    // come down to 2.
    EXPECT_EQ(field->maxScrollV(), 2);
    EXPECT_EQ(field->scrollV(), 2);
}

TEST_F(TextFieldScroll, PressAndDragUpScrollsLineByLine) {
    auto stage = std::make_shared<Stage>();
    stage->addChild(field);
    field->setX(100);
    field->setY(100);
    int scrolls = 0;
    field->addEventListener(EventType::Scroll, [&](Event&) { ++scrolls; });
    stage->dispatchPointer(PointerKind::Press, 150, 150);
    // Dragging up by two line heights moves the text on by two lines, from 1 to 3.
    stage->dispatchPointer(PointerKind::Move, 150, 150 - 2 * lineHeight);
    EXPECT_EQ(field->scrollV(), 3);
    // The pointer is far outside the field by now, and the drag still follows it, up to the last
    // position. The jump of several lines sends a single event, hence two events in all.
    stage->dispatchPointer(PointerKind::Move, 150, 150 - 20 * lineHeight);  // past the end
    EXPECT_EQ(field->scrollV(), 8);
    stage->dispatchPointer(PointerKind::Release, 150, 150);
    stage->dispatchPointer(PointerKind::Move, 150, 400);  // no longer dragging
    EXPECT_EQ(field->scrollV(), 8);
    EXPECT_EQ(scrolls, 2);
}

struct AutoSizeCase {
    const char* name;
    TextAutoSize mode;
    double expectedLeftShare;  // how much of the growth goes to the left
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const AutoSizeCase& c, std::ostream* os) { *os << c.name; }

class TextFieldAutoSize : public ::testing::TestWithParam<AutoSizeCase> {};

TEST_P(TextFieldAutoSize, UnwrappedTextSetsTheBoxAroundTheAnchor) {
    auto f = makeField(50, 20, false);
    f->setX(300);
    f->setAutoSize(GetParam().mode);
    f->setText("ながいながいテキスト\r二行目");
    EXPECT_NEAR(f->width(), f->textWidth() + 4, 0.01);
    EXPECT_NEAR(f->height(), f->textHeight() + 4, 0.01);
    EXPECT_GT(f->width(), 150);
    // The growth beyond the first width of 50 is shared out around x = 300. At a width of 250, for
    // instance, the field would stay at 300 for left, move to 200 for center and to 100 for right.
    EXPECT_NEAR(f->x(), 300 - (f->width() - 50) * GetParam().expectedLeftShare, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextFieldAutoSize,
                         ::testing::Values(AutoSizeCase{"left", TextAutoSize::Left, 0},
                                           AutoSizeCase{"center", TextAutoSize::Center, 0.5},
                                           AutoSizeCase{"right", TextAutoSize::Right, 1}),
                         [](const ::testing::TestParamInfo<AutoSizeCase>& info) { return std::string(info.param.name); });

// With wrapping on, the width is the limit the lines break at, so only the height may follow the
// text. Since the box then holds all its lines, there is nothing left to scroll.
TEST(TextFieldAutoSizeWrapped, WrappedTextKeepsWidthAndGrowsDown) {
    auto f = makeField(200, 20, true);
    f->setAutoSize(TextAutoSize::Left);
    f->setText(kLongJapanese);
    EXPECT_DOUBLE_EQ(f->width(), 200);
    EXPECT_NEAR(f->height(), f->textHeight() + 4, 0.01);
    EXPECT_EQ(f->maxScrollV(), 1);
}

// The lambdas given for resize capture nothing, which is what lets them convert to a plain
// function pointer. width and height are the whole expected box, including the side a case leaves
// alone.
struct BoxResize {
    const char* name;
    void (*resize)(DisplayObject&);
    double width, height;
};

void PrintTo(const BoxResize& c, std::ostream* os) { *os << c.name; }

class TextFieldBox : public ::testing::TestWithParam<BoxResize> {};

// Screens find their fields by name, as plain display objects: resizing one must still resize its
// box, not stretch its text.
TEST_P(TextFieldBox, ResizedThroughADisplayObjectKeepsTheTextUnscaled) {
    Sprite screen;
    auto field = makeField(100, 40, true);
    field->setName("message");
    field->setText(kLongJapanese);
    screen.addChild(field);
    const int linesBefore = field->numLines();
    std::shared_ptr<DisplayObject> found = screen.getChildByName("message");
    ASSERT_EQ(found, field);
    GetParam().resize(*found);
    EXPECT_DOUBLE_EQ(field->scaleX(), 1);
    EXPECT_DOUBLE_EQ(field->scaleY(), 1);
    EXPECT_DOUBLE_EQ(field->fieldWidth(), GetParam().width);
    EXPECT_DOUBLE_EQ(field->fieldHeight(), GetParam().height);
    EXPECT_DOUBLE_EQ(found->width(), GetParam().width);
    EXPECT_DOUBLE_EQ(found->height(), GetParam().height);
    // The case that changes only the height keeps the width at 100 and so gives no reason to
    // expect fewer lines.
    if (GetParam().width > 100) EXPECT_LT(field->numLines(), linesBefore) << "a wider box wraps into fewer lines";
}

INSTANTIATE_TEST_SUITE_P(Setters, TextFieldBox,
                         ::testing::Values(BoxResize{"width", [](DisplayObject& o) { o.setWidth(300); }, 300, 40},
                                           BoxResize{"height", [](DisplayObject& o) { o.setHeight(90); }, 100, 90},
                                           BoxResize{"both",
                                                     [](DisplayObject& o) {
                                                         o.setWidth(250);
                                                         o.setHeight(120);
                                                     },
                                                     250, 120}),
                         [](const ::testing::TestParamInfo<BoxResize>& info) { return std::string(info.param.name); });

TEST(TextFieldEditing, AppendAndReplaceKeepMarkupAndDefaults) {
    auto f = makeField(300, 100, false);
    f->setHtmlText("<font color='#ff00b7'>赤</font>");
    f->appendText("黒");
    EXPECT_EQ(f->text(), "赤黒");
    EXPECT_EQ(*f->getTextFormat(0, 1).color, 0xFF00B7u);
    // Appended text takes the field's default colour, not that of the markup before it.
    EXPECT_EQ(*f->getTextFormat(1, 2).color, 0x222222u);
    // Over a range with mixed colours there is no single answer, so the colour is left empty.
    EXPECT_FALSE(f->getTextFormat().color.has_value());
    f->replaceText(0, 1, "白い");
    EXPECT_EQ(f->text(), "白い黒");
    // The text is three characters long after the replacement, so an end of 9 lies outside it.
    EXPECT_THROW(f->replaceText(2, 9, "x"), std::out_of_range);
}

TEST(TextFieldEditing, SetTextFormatRanges) {
    auto f = makeField(300, 100, false);
    f->setText("あいう");
    TextFormat red;
    red.color = 0xFF0000;
    f->setTextFormat(red, 1);  // one character
    EXPECT_EQ(*f->getTextFormat(0, 1).color, 0x222222u);
    EXPECT_EQ(*f->getTextFormat(1, 2).color, 0xFF0000u);
    EXPECT_EQ(*f->getTextFormat(2, 3).color, 0x222222u);
    TextFormat big;
    big.size = 40;
    f->setTextFormat(big);  // everything
    // Text already there takes the new size, while the default format, checked next, stays as it
    // was.
    EXPECT_EQ(*f->getTextFormat().size, 40);
    EXPECT_EQ(f->defaultTextFormat().size, 24) << "new text keeps the default";
}

TEST(TextFieldEditing, SetTextFormatAlignsWholeParagraphs) {
    auto f = makeField(300, 100, false);
    f->setText("左\r中央");
    TextFormat centre;
    centre.align = TextAlign::Center;
    // The range covers only 央, at index 3 after 左, the break and 中. Alignment belongs to a
    // paragraph, so 中 is centred with it, and the unset parts of the format leave face, size and
    // colour alone.
    f->setTextFormat(centre, 3, 4);
    EXPECT_EQ(f->htmlText(),
              "<P ALIGN=\"LEFT\"><FONT FACE=\"IPAexGothic\" SIZE=\"24\" COLOR=\"#222222\">左</FONT></P>"
              "<P ALIGN=\"CENTER\"><FONT FACE=\"IPAexGothic\" SIZE=\"24\" COLOR=\"#222222\">中央</FONT></P>");
    // A centred line sits in the middle of the box (gutter included).
    auto m = f->getLineMetrics(1);
    EXPECT_NEAR(m.x, (300 - m.width) / 2, 0.5);
}

TEST(TextFieldFonts, UnknownFacesFallBackToTheGothic) {
    auto known = makeField(600, 100, false);
    known->setText("カベミミ");
    auto unknown = makeField(600, 100, false);
    // Only the face is set. For the widths to be equal, the size of 24 from makeField has to
    // remain in force as well.
    TextFormat f;
    f.font = "NoSuchFont Pro";
    unknown->setDefaultTextFormat(f);
    unknown->setText("カベミミ");
    EXPECT_DOUBLE_EQ(known->textWidth(), unknown->textWidth());
    EXPECT_NE(unknown->htmlText().find("FACE=\"NoSuchFont Pro\""), std::string::npos);  // as it was given
}

// Counts pixels with ink (alpha) inside and outside the rectangle.
std::pair<int, int> inkInside(const BitmapData& b, const Rectangle& r) {
    int in = 0, out = 0;
    // The top byte of a pixel is its alpha. Testing the pixel's centre avoids doubt at the edges:
    // for a rectangle from 20 to 180, column 179 is tested at 179.5 and is inside, column 180 at
    // 180.5 and is outside.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.getPixel32(x, y) >> 24) > 0) (r.contains(x + 0.5, y + 0.5) ? in : out)++;
    return {in, out};
}

TEST(TextFieldDrawing, InkLandsInsideTheFieldOnly) {
    auto holder = std::make_shared<Sprite>();
    auto f = makeField(160, 64, true);
    f->setX(20);
    f->setY(30);
    f->setText(kLongJapanese);  // more than fits: the rest is clipped
    holder->addChild(f);
    BitmapData canvas(240, 160, true, 0x00000000);
    canvas.draw(*holder);
    auto [in, out] = inkInside(canvas, {20, 30, 160, 64});
    EXPECT_GT(in, 500);
    EXPECT_EQ(out, 0);
}

TEST(TextFieldDrawing, ScrolledFieldDrawsOtherLines) {
    auto f = makeField(200, 40, false);
    f->setText("一\r二\r三\r四");
    // At this height only one whole line fits, so position 3 is allowed and brings other
    // characters into view. Separate blank canvases keep the first drawing from showing through
    // the second.
    BitmapData first(200, 40, true, 0), scrolled(200, 40, true, 0);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(f);
    first.draw(*holder);
    f->setScrollV(3);
    scrolled.draw(*holder);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) differing += first.getPixel32(x, y) != scrolled.getPixel32(x, y);
    EXPECT_GT(differing, 50);
}

}  // namespace
}  // namespace rt
