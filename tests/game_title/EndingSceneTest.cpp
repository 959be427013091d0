/*
 * Drives the ending screen on a headless game, plus two checks of the monologue parser that need
 * no running scene. The scene tests enter through enterEnding, which sets the shared entry flags
 * before asking for the scene, since the scene takes the direct flag while it is built. From there
 * a line is passed by waiting for the mark, tapping or pressing Enter, and ticking once, because
 * input is acted on in the frame after it. What a viewing leaves behind is then read from the save
 * data and the page fields of the root.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConstTables/EndStatus.h"
#include "EndingScene.h"
#include "SaveDataManager.h"
#include "TitleFixture.h"
#include "lib/Pro.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/TextField.h"
#include "system/scene/SceneController.h"

namespace {

// The cast result is dereferenced without a check, so call this only while the ending is the start
// scene, as it is once runUntilStarted has succeeded. The returned reference does not keep the
// scene alive.
EndingScene& endingOf(Main& root) { return *rt::as<EndingScene>(root.sceneController->getStartScene()); }

}  // namespace

TEST(EndingMonologue, LinesComeOneALineWithReturnAsALineBreak) {
    // The byte order mark and the carriage return vanish, the word "return" inside a line becomes
    // a line feed, and the blank line gives no entry, so four input lines become three. The
    // full-width space is ordinary text and stays.
    EXPECT_EQ(EndingScene::readMonologue("\xEF\xBB\xBF"
                                         "壁に　耳あり。\r\nはがきが、return届いた。\n\nEND\n"),
              (std::vector<std::string>{"壁に　耳あり。", "はがきが、\n届いた。", "END"}));
}

TEST(EndingMonologue, TheInstalledMonologueHasNineSpokenLinesAndTheClosingWord) {
    platform::Files files(".", KABEMI_INSTALLED_DIR);
    auto text = files.readTextUtf8(files.installedDir() / "textfile" / EndingScene::MONOLOGUE_FILE);
    ASSERT_TRUE(text);
    std::vector<std::string> lines = EndingScene::readMonologue(*text);
    // Nine spoken lines plus END make ten.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.back(), "END");
    int withBreak = 0;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("return"), std::string::npos) << line;
        // Searching backwards from position 0 can match only at the start, so a result of 0 would
        // mean the line still begins with a byte order mark.
        EXPECT_NE(line.rfind("\xEF\xBB\xBF", 0), 0u) << line;
        // The comparison adds 0 or 1, so this counts lines holding a break, not the breaks
        // themselves.
        withBreak += line.find('\n') != std::string::npos;
    }
    EXPECT_EQ(withBreak, 1);
}

class EndingTest : public TitleTest {
protected:
    // From the title into the ending, the way the end popup (first viewing) or the select
    // screen (direct) goes there.
    void enterEnding(bool direct) {
        // The title must be up before the fields are set, and they must be set before toScene.
        // Page 4 and a true nextOpenFlg differ from the 1 and false expected afterwards, so a test
        // can tell that the viewing really reset them.
        startAtTitle();
        root().pro->directEndingFlg = direct;
        root().pro->lastOpenPage = 4;
        root().pro->nextOpenFlg = true;
        root().sceneController->toScene(SceneKind::named(EndingScene::CLASS_NAME));
        ASSERT_TRUE(runUntilStarted(EndingScene::CLASS_NAME));
    }
    EndingScene& ending() { return endingOf(root()); }
    bool markShown() { return part("tapOKAnim")->visible(); }
    // Ticks until the current line is typed and its mark shown.
    void readLine() {
        // The limit of 400 ticks turns a line that never finishes into a failure instead of an
        // endless loop. If the mark already shows, no tick is spent.
        for (int n = 0; n < 400 && !markShown(); ++n) tick();
        ASSERT_TRUE(markShown());
    }
    std::string shownText() { return rt::as<rt::TextField>(part("endMessage"))->text(); }
};

TEST_F(EndingTest, ATapWhileALineIsTypedIsNeitherActedOnNorRemembered) {
    enterEnding(false);
    // Four ticks leave the first line partly typed, so the tap lands before the mark is shown.
    tick(4);
    tapOn(*part("toNext"));
    tick();
    EXPECT_EQ(ending().textCnt(), 0);
    readLine();
    // These extra frames give a remembered tap the chance to act; without them the check could
    // pass too early.
    tick(4);
    EXPECT_EQ(ending().textCnt(), 0) << "the tap during typing must not come back once the line is done";

    tapOn(*part("toNext"));
    tick();
    EXPECT_EQ(ending().textCnt(), 1);
    EXPECT_FALSE(markShown());
}

TEST_F(EndingTest, TheMonologueIsTypedLineByLineAndTheFirstViewingReturnsToTheTitle) {
    enterEnding(false);
    EXPECT_FALSE(ending().directCloseFlg());
    EXPECT_EQ(part("toClose")->x(), EndingScene::PARK) << "a first viewing has no close button";
    EXPECT_FALSE(root().pro->directEndingFlg);

    // textMax is the index of the last line, not the number of lines: after that many taps textCnt
    // equals it and END is on screen. The loop must stop there, because readLine waits for a mark
    // the last line does not show.
    for (int n = 0; n < ending().textMax(); ++n) {
        readLine();
        EXPECT_FALSE(shownText().empty());
        tapOn(*part("toNext"));
        tick();
    }
    ASSERT_EQ(ending().textCnt(), ending().textMax());
    for (int n = 0; n < 120 && ending().checkToScene() == EndingScene::SCENE_PLAYING; ++n) tick();
    EXPECT_EQ(shownText(), "END");
    EXPECT_FALSE(markShown()) << "the last line never shows the mark";
    // At the moment the scene stops playing nothing is recorded yet; the ending is in the save
    // data by the time the title runs.
    EXPECT_EQ(root().saveData->getEndingData(), EndStatus::NOT_CLEAR);

    ASSERT_TRUE(runUntilStarted("TitleScene"));
    EXPECT_EQ(root().saveData->getEndingData(), EndStatus::ENDING_ONE);
    EXPECT_EQ(root().pro->lastOpenPage, 1);
    EXPECT_FALSE(root().pro->nextOpenFlg);
}

TEST_F(EndingTest, ADirectViewingClosesEarlyRecordsTheEndingAndReturnsToTheSelectScreen) {
    enterEnding(true);
    EXPECT_TRUE(ending().directCloseFlg());
    EXPECT_TRUE(part("toClose")->visible());
    EXPECT_FALSE(root().pro->directEndingFlg) << "the flag is taken when the ending is built";

    tapOn(*part("toClose"));
    tick();
    EXPECT_EQ(ending().checkToScene(), EndingScene::SCENE_ENDING);
    // The text fades out while the scene closes. Twelve ticks in it is about half transparent, and
    // the tolerance absorbs a frame of difference.
    tick(12);
    EXPECT_NEAR(part("endMessage")->alpha(), 0.5, 0.05);
    ASSERT_TRUE(runUntilStarted("SelectScene"));
    EXPECT_EQ(root().saveData->getEndingData(), EndStatus::ENDING_ONE);
    EXPECT_EQ(root().pro->lastOpenPage, 1);
}

TEST_F(EndingTest, TheMarkFollowsTheEndOfAWrappedLineOntoItsSecondRow) {
    enterEnding(false);
    // Line 5 is wider than the field and wraps; line 7 fits on one row.
    std::vector<double> markY;
    for (int n = 0; n <= 6; ++n) {
        readLine();
        markY.push_back(part("tapOKAnim")->y());
        tapOn(*part("toNext"));
        tick();
    }
    EXPECT_GT(markY[4], markY[6]);
    EXPECT_GE(part("endMessage")->x(), 0) << "a wrapped line stays on the stage";
}

struct EndingKeyCase {
    const char* name;
    bool direct;
    // The expected outcome of Escape, compared with whether the scene reached SCENE_ENDING; one
    // assertion thus covers both the closing and the ignored case.
    bool closes;
};

class EndingKeyTest : public EndingTest, public ::testing::WithParamInterface<EndingKeyCase> {};

TEST_P(EndingKeyTest, EnterShowsTheNextLineAndEscapeClosesOnlyADirectViewing) {
    enterEnding(GetParam().direct);
    readLine();
    device().key("Enter");
    tick();
    EXPECT_EQ(ending().textCnt(), 1);

    device().key("Escape");
    tick();
    EXPECT_EQ(ending().checkToScene() == EndingScene::SCENE_ENDING, GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Entries, EndingKeyTest,
                         ::testing::Values(EndingKeyCase{"first_viewing", false, false},
                                           EndingKeyCase{"direct", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
