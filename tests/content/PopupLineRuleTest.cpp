// Story lines laid out in a popup's field: a manual line a little too long for the field leaves a
// stray word on a wrapped line, and the content rule finds it in the real popups' fields.

#include <gtest/gtest.h>

#include <fstream>

#include "PopupLineRule.h"
#include "support/TempDir.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"

namespace app {

// Checks the popup line rule at two levels. The table cases call orphans directly on a small field
// built here, where the wrapping can be counted by hand. The PopupLineCheck tests run check over a
// generated quest.txt against the fields of the installed library, or of an empty one, and read
// the problems it adds. This printer stands in the namespace of the rule because gtest looks it up
// there when a list of orphans differs.
void PrintTo(const PopupLineRule::Orphan& o, std::ostream* out) {
    *out << "line " << o.line << " \"" << o.wrapped << "\"";
}

}  // namespace app

namespace {

using app::PopupLineRule;

// Five characters of the popups' font and size fit on a line (with the field's 2-point gutters).
std::shared_ptr<rt::TextField> fiveCharacterField() {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = "IPAexMincho";
    format.size = 26;
    // Set before any text is laid out, so that the text is measured in this font and size.
    field->setDefaultTextFormat(format);
    field->setMultiline(true);
    field->setWordWrap(true);
    // 5 x 26 = 130 for the characters, 4 for the gutters and 6 spare. The spare is well under 26,
    // so a sixth full-width character has to wrap.
    field->setWidth(5 * 26 + 4 + 6);
    field->setHeight(400);
    return field;
}

struct LineCase {
    const char* name;
    // The word "return" inside the text stands for a manual line break.
    const char* text;
    // The expected finds in order: the manual line, counted from 1, and the characters left on its
    // last wrapped line.
    std::vector<PopupLineRule::Orphan> orphans;
};

class PopupLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PopupLines, ReportsWrappedLinesWithFewerThanFourCharacters) {
    auto field = fiveCharacterField();
    EXPECT_EQ(PopupLineRule::orphans(*field, GetParam().text), GetParam().orphans);
}

// With five to a line, 山田花子様方東京都 wraps as 5 + 4 and passes, while one character fewer leaves 3 and
// is reported. third_laid_line wraps as 5 + 5 + 3, and only the last piece counts. In
// second_manual_line the short 山田 is no orphan, because it was never wrapped.
INSTANTIATE_TEST_SUITE_P(
    FixtureField, PopupLines,
    ::testing::Values(LineCase{"fits", "山田花子様", {}}, LineCase{"one_over", "山田花子様方", {{1, "方"}}},
                      LineCase{"three_over", "山田花子様東京都", {{1, "東京都"}}},
                      LineCase{"four_over", "山田花子様方東京都", {}},
                      LineCase{"second_manual_line", "山田return山田花子様方東京", {{2, "方東京"}}},
                      LineCase{"third_laid_line", "山田花子様方東京都内中野区", {{1, "中野区"}}},
                      LineCase{"colour_tags_are_not_characters", "<$color#>山田花子様</font>方", {{1, "方"}}},
                      LineCase{
                          "each_manual_line_on_its_own", "山田花子様方return山田花子様方東", {{1, "方"}, {2, "方東"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class PopupLineCheck : public ::testing::Test {
protected:
    // The installed library is loaded once and shared by the tests of this suite, which only hand
    // it to the rule.
    static void SetUpTestSuite() {
        library = new rt::Library;
        library->loadInstalled(KABEMI_INSTALLED_DIR);
    }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }

    // A quest.txt of one question in a textfile folder of its own.
    std::filesystem::path questFolder(const std::string& question, const std::string& answer) {
        // An output stream does not create folders, so this has to come first.
        std::filesystem::create_directories(dir / "textfile");
        // Binary mode keeps the byte order mark and the bare carriage return at the end of the row
        // as they are. The stream is a temporary, so the file is closed before the folder is
        // handed to the rule.
        std::ofstream(dir / "textfile" / "quest.txt", std::ios::binary)
            << "\xEF\xBB\xBF"
            << "101号室 鍵\tnext\t1\t" << question << "\t" << answer << "\t残念\tよく見て\r";
        return dir / "textfile";
    }

    static rt::Library* library;
    TempDir dir{"popup-lines"};
};

rt::Library* PopupLineCheck::library = nullptr;

TEST_F(PopupLineCheck, TextsThatFitTheRealFieldsPass) {
    std::vector<rt::library::AssetProblem> problems;
    // Kept in a variable because the summary is read after the check.
    PopupLineRule rule(*library);
    rule.check(questFolder("鍵はどこ？", "冷蔵庫の扉にreturn鍵があった。"), problems);
    for (const auto& p : problems) ADD_FAILURE() << p.describe();
    // Without this count the test would also pass if the rule had found nothing to measure.
    EXPECT_NE(rule.summary().find("6 texts measured in 6 fields"), std::string::npos) << rule.summary();
}

TEST_F(PopupLineCheck, AnAnswerOneCharacterTooLongForTheSideBoxIsReportedWithItsQuestion) {
    std::vector<rt::library::AssetProblem> problems;
    PopupLineRule(*library).check(questFolder("鍵はどこ？", "冷蔵庫の扉に鍵がはさまれ"), problems);
    // The answer is twelve characters with no manual break, and exactly one problem means that no
    // other measured field objects to it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "quest.txt");
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].field, "1_1 answer");
    EXPECT_NE(problems[0].message.find("AnswerTextSide.boyaki"), std::string::npos) << problems[0].message;
}

TEST_F(PopupLineCheck, AFieldMissingFromTheLibraryIsAProblem) {
    rt::Library empty;
    std::vector<rt::library::AssetProblem> problems;
    // The answer is a single character, so its length cannot be the cause: the six problems match
    // the six fields measured above.
    PopupLineRule(empty).check(questFolder("鍵はどこ？", "鍵"), problems);
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems[0].symbol, "QuistionText");
}

}  // namespace
