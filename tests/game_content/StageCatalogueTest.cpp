/*
 * Checks the lookups that Pro builds from quest.txt and words.txt: which question belongs to which
 * stage, what follows a cleared stage, and which keywords a question gives. The parameterised
 * tests hold any installed text folder to general rules, the fixture tests pin exact values, and
 * the last test feeds in two short handwritten rows. Each test goes through a Catalogue, which
 * loads the files and then lets Pro build its tables. The current question is the static
 * Pro::currentStageNo, so a test sets it before asking about "the current stage".
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentTestSupport.h"
#include "lib/Pro.h"
#include "platform/Files.h"
#include "system/text/TextManager.h"

namespace fs = std::filesystem;

namespace {

// Stages count from 1, so stage s has its room at index s - 1: stage 4 is room 201. Keyword k uses
// the same entry as stage k.
const int kRooms[Pro::STAGE_LENGTH] = {101, 102, 103, 201, 202, 203, 301, 302, 303, 401, 402, 403, 501, 502, 503, 601};

// The catalogue built over one installed folder's text files.
struct Catalogue {
    // Both files are added to the manager before onCompleteLoader runs, because the questions
    // below are answered from their contents.
    explicit Catalogue(const fs::path& installed) : files(scratch / "private", installed), manager(files), pro(manager) {
        manager.addFile("quest.txt");
        manager.addFile("words.txt");
        pro.onCompleteLoader();
        Pro::currentStageNo = 1;
    }
    // The question number is static and outlives this object. Without the reset the next test
    // would begin at whatever question this one ended on.
    ~Catalogue() { Pro::currentStageNo = 1; }
    // The order of these members matters: files needs scratch, manager needs files and pro needs
    // manager. Destruction runs the other way, so the folder goes last.
    TempDir scratch;
    platform::Files files;
    TextManager manager;
    Pro pro;
};

}  // namespace

// Every rule the game relies on, for the fixture files and for the shipped ones.
class ShippedTextRules : public ::testing::TestWithParam<const char*> {
protected:
    // A folder without its text files skips the test instead of failing it. GTEST_SKIP returns
    // from SetUp, so the catalogue stays null and the test body does not run.
    void SetUp() override {
        fs::path installed = GetParam();
        if (!fs::exists(installed / "textfile" / "quest.txt") || !fs::exists(installed / "textfile" / "words.txt"))
            GTEST_SKIP() << "no text files in " << installed;
        catalogue = std::make_unique<Catalogue>(installed);
    }
    std::unique_ptr<Catalogue> catalogue;
};

// Ties the stage tables together: titles, start numbers and counts must describe the same division
// of the questions.
TEST_P(ShippedTextRules, SixteenStagesInRoomOrder) {
    Pro& pro = catalogue->pro;
    // Index 0 belongs to no stage, so sixteen stages need seventeen entries.
    ASSERT_EQ(pro.stageTitles.size(), 17u);
    ASSERT_EQ(pro.stageStartNos.size(), 17u);
    EXPECT_LE(pro.questionLength, 99);
    int total = 0;
    for (int s = 1; s <= Pro::STAGE_LENGTH; ++s) {
        std::string plate = std::to_string(kRooms[s - 1]) + "号室 ";
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the title begins with the room plate.
        EXPECT_EQ(pro.stageTitles[s].rfind(plate, 0), 0u) << "stage " << s << ": " << pro.stageTitles[s];
        EXPECT_GE(pro.getStageCnt(s), 1);
        EXPECT_LE(pro.getStageCnt(s), 5);
        total += pro.getStageCnt(s);
    }
    // A question left out of its stage would make the sum fall short of the number of questions.
    EXPECT_EQ(total, pro.questionLength);
    EXPECT_EQ(pro.getStageCnt(0), 0);
    EXPECT_EQ(pro.idToNextStageNo(1), 1);
    // Stage 1 has three questions, 1 to 3, so stage 2 starts at 4.
    EXPECT_EQ(pro.idToNextStageNo(2), 4);
    EXPECT_EQ(pro.getStageCnt(1), 3);
    EXPECT_EQ(pro.getStageCnt(2), 4);
    // Question 5 is the second of stage 2, since 5 - 4 + 1 = 2, which gives the id "2_2".
    Pro::currentStageNo = 5;
    EXPECT_EQ(pro.currentStageBackNo(), "2_2");
    EXPECT_EQ(pro.currentStageQuizNo(), "2");
    EXPECT_EQ(pro.currentStageTitle(), pro.stageTitles[2]);
    EXPECT_EQ(pro.currentStageBigNo(), 4);
}

TEST_P(ShippedTextRules, EveryRowHasItsColumnsAndEveryStageOneMissText) {
    Pro& pro = catalogue->pro;
    std::vector<Pro::Row> rows = pro._textSetVecVecString("quest.txt");
    // Questions count from 1 and row q is question q, so row 0 is not a question and is taken off
    // the count.
    ASSERT_EQ(static_cast<int>(rows.size()) - 1, pro.questionLength);
    for (int q = 1; q <= pro.questionLength; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        const Pro::Row& row = rows[static_cast<std::size_t>(q)];
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[Pro::QUESTION_SUBTITLE], "next");
        int stage = pro.getStageID(q);
        bool first = pro.idToNextStageNo(stage) == q;
        // The first row of a stage carries its title and the later ones hold the word "next".
        // Comparing the two booleans checks both directions at once.
        EXPECT_EQ(row[Pro::QUESTION_STAGETITLE] == "next", !first);
        // The miss text belongs to the stage but is repeated in each of its rows, so every row is
        // compared with the stage's first one.
        EXPECT_EQ(row[Pro::QUESTION_MISS_MESSAGE], rows[static_cast<std::size_t>(pro.idToNextStageNo(stage))][Pro::QUESTION_MISS_MESSAGE]);
        for (int c = Pro::QUESTION_Q_MESSAGE; c <= Pro::QUESTION_HINT_MESSAGE; ++c) EXPECT_FALSE(row[c].empty());
    }
}

TEST_P(ShippedTextRules, SixteenKeywordsEarnedAndCapturedByRealQuestions) {
    Pro& pro = catalogue->pro;
    std::vector<Pro::Row> words = pro._textSetVecVecString("words.txt");
    ASSERT_EQ(words.size(), 17u);
    std::set<std::string> ids;
    // The static question number is itself the loop counter. It ends one past the last question,
    // so it has to be set again before the next question about the current stage.
    for (Pro::currentStageNo = 1; Pro::currentStageNo <= pro.questionLength; ++Pro::currentStageNo)
        ids.insert(pro.currentStageIDtext());
    for (int k = 1; k <= Pro::STAGE_LENGTH; ++k) {
        SCOPED_TRACE("keyword " + std::to_string(k));
        ASSERT_EQ(words[static_cast<std::size_t>(k)].size(), 6u);
        // An id such as "3_1" that no question has would leave the keyword out of reach.
        EXPECT_TRUE(ids.count(pro.wordStageID(k)));
        EXPECT_TRUE(ids.count(pro.wordCaptureStageID(k)));
        std::string heading = pro.wordTitle(k);
        std::string room = std::to_string(kRooms[k - 1]) + "号室";
        EXPECT_EQ(heading.rfind(room, 0), 0u) << heading;
        // These kana take three bytes each in UTF-8, so three bytes after the room name are
        // exactly one character.
        std::string particle = heading.substr(room.size(), 3);
        EXPECT_EQ(pro.wordNoORHa(k), particle == "の" ? 1 : particle == "は" ? 2 : -1) << heading;
        EXPECT_FALSE(pro.wordText(k).empty());
    }
    // The fourth question of stage 3 gives keywords 2 and 3 together, which is why the answer is a
    // list.
    Pro::currentStageNo = pro.idToNextStageNo(3) + 3;
    EXPECT_EQ(pro.stageWordCheckForNos(), (std::vector<int>{2, 3}));
    for (int sub = 0; sub < 3; ++sub) {
        Pro::currentStageNo = pro.idToNextStageNo(12) + sub;
        EXPECT_EQ(pro.stageWordCheckForNos().size(), 1u) << "12_" << sub + 1;
    }
    Pro::currentStageNo = 1;
    EXPECT_TRUE(pro.stageWordCheckForNos().empty());
}

// The names below go by position, so the fixture folder must stay first in this list.
INSTANTIATE_TEST_SUITE_P(Files, ShippedTextRules, ::testing::Values(KABEMI_FIXTURES_DIR, KABEMI_SOURCE_DIR "/assets"),
                         [](const auto& info) { return info.index == 0 ? "fixtures" : "shipped"; });

class StageCatalogue : public ::testing::Test {
protected:
    StageCatalogue() : catalogue(KABEMI_FIXTURES_DIR) {}
    Catalogue catalogue;
    // Declared after catalogue because it refers into it, and members are initialised in order of
    // declaration.
    Pro& pro = catalogue.pro;
};

TEST_F(StageCatalogue, ClearingOpensStagesInTheFixedOrder) {
    struct Case {
        int stage, next;
    };
    for (Case c : {Case{1, 2}, Case{3, 4}, Case{4, 6}, Case{5, 0}, Case{15, 16}, Case{16, 5}}) {
        Pro::currentStageNo = pro.idToNextStageNo(c.stage);
        // nextStageID works from the stage remembered by IDUpdateCheck, not straight from the
        // question number. The reset clears what the previous case left behind.
        pro.IDReset();
        pro.IDUpdateCheck();
        EXPECT_EQ(pro.IDGet(), c.stage);
        EXPECT_EQ(pro.nextStageID(), c.next) << "stage " << c.stage;
        // A next stage of 0 means that nothing follows, and its start number is then 0 as well.
        EXPECT_EQ(pro.nextIDStartNo(), c.next ? pro.idToNextStageNo(c.next) : 0);
    }
    std::vector<int> order{1};
    // Follows the table from stage 1 until a 0 entry. Stage 5 is passed over after 4 and comes
    // last, after 16.
    for (int s = Pro::CLEAR_NEXT_STAGE_IDs[1]; s != 0; s = Pro::CLEAR_NEXT_STAGE_IDs[static_cast<std::size_t>(s)]) order.push_back(s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 5}));
}

TEST_F(StageCatalogue, ANewStageBeginsOnceUntilReset) {
    Pro::currentStageNo = 4;
    EXPECT_TRUE(pro.IDUpdateCheck());
    // Questions 4 and 5 both lie in stage 2, so the second check finds nothing new.
    Pro::currentStageNo = 5;
    EXPECT_FALSE(pro.IDUpdateCheck());
    EXPECT_EQ(pro.currentIDStartNo(), 4);
    pro.IDReset();
    EXPECT_EQ(pro.IDGet(), 0);
    EXPECT_TRUE(pro.IDUpdateCheck());
}

TEST_F(StageCatalogue, TheLastQuestionOfAStageOrOfTheFileEndsTheStage) {
    struct Case {
        int question;
        bool last;
    };
    // Stage 1 covers questions 1 to 3 and stage 2 covers 4 to 7, so 3 and 7 are last. The final
    // question has no successor to compare with and must count as last too.
    for (Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{7, true},
                   Case{pro.questionLength, true}}) {
        Pro::currentStageNo = c.question;
        pro.IDUpdateCheck();
        EXPECT_EQ(pro.IDNextStageUpdateCheck(), c.last) << "question " << c.question;
    }
}

TEST_F(StageCatalogue, TextsComeWithLineBreaksAndColoursResolved) {
    Pro::currentStageNo = 5;
    EXPECT_EQ(pro.currentStageQustionHonbun(), "問題2_2\rよく見て");
    EXPECT_EQ(pro.currentStageAnswerMessage(), "答え2_2の<font color='#ff00b7'>鍵</font>\r終わり");
    EXPECT_EQ(pro.currentStageMissMessage(), "部屋2のちがうみたい。");
    // The three escaped bytes are an ideographic space, spelled out because it is hard to see in
    // the source.
    EXPECT_EQ(pro.currentStartHint(), "ヒント2_2\xE3\x80\x80右のほう");
    // Keyword texts keep the word "return" as it is, while the question texts above have it turned
    // into a carriage return.
    EXPECT_EQ(pro.wordText(1), "解説1の一行目return二行目");
    EXPECT_EQ(Pro::colorCodeBack(), "<font color='#ff00b7'>");
    EXPECT_EQ(Pro::colorCodeFront(), "</font>");
    EXPECT_EQ(pro.wordNoORHa(5), 2);
    EXPECT_EQ(pro.wordCaptureStageID(3), "3_1");
    EXPECT_EQ(pro.getQustionSubTitle(2), "next");
    // stageTitle takes a question number, not a stage number: question 6 lies in stage 2.
    EXPECT_EQ(pro.stageTitle(6), pro.stageTitles[2]);
    // Out of range asks give nothing rather than failing.
    EXPECT_EQ(pro.wordText(17), "");
    EXPECT_EQ(pro.getStageID(500), 0);
    EXPECT_EQ(pro.idToNextStageNo(-1), 0);
}

TEST_F(StageCatalogue, SceneNumbersAndPageState) {
    pro.sceneNoUpdate(pro.sceneNoTitle);
    pro.sceneNoUpdate(pro.sceneNoSelecte);
    EXPECT_EQ(pro.currentSceneNo, 3);
    EXPECT_EQ(pro.backSceneNo, 1);
    // Each field is moved off its reset value first, so a field that pageReset forgets would show.
    // The page goes back to 1, the others to 0 or false.
    pro.lastOpenPage = 4;
    pro.lastInStage = 7;
    pro.nextOpenFlg = true;
    pro.nextStageNo = 8;
    pro.directEndingFlg = true;
    pro.pageReset();
    EXPECT_EQ(pro.lastOpenPage, 1);
    EXPECT_EQ(pro.lastInStage, 0);
    EXPECT_FALSE(pro.nextOpenFlg);
    EXPECT_EQ(pro.nextStageNo, 0);
    EXPECT_FALSE(pro.directEndingFlg);
}

// The rows have five and four fields instead of eight, and words.txt is empty. Fields that are
// absent read as empty text, and no keyword is found.
TEST(StageCatalogueRows, MarkersAndMissingFieldsInOddRows) {
    TempDir dir;
    fs::create_directories(dir / "textfile");
    writeFile(dir / "textfile" / "quest.txt",
               "101号室 x\tnext\t1\tq\t<$color#>x</font>return\n"
               "next\tnext\t2\tqreturnreturn\n");
    writeFile(dir / "textfile" / "words.txt", "");
    Catalogue catalogue(dir.path());
    Pro& pro = catalogue.pro;
    EXPECT_EQ(pro.currentStageAnswerMessage(), "<font color='#ff00b7'>x</font>\r");
    EXPECT_EQ(pro.currentStartHint(), "");
    Pro::currentStageNo = 2;
    EXPECT_EQ(pro.currentStageQustionHonbun(), "q\r\r");
    EXPECT_EQ(pro.currentStageAnswerMessage(), "");
    EXPECT_EQ(pro.currentStageMissMessage(), "");
    EXPECT_TRUE(pro.stageWordCheckForNos().empty());
    EXPECT_EQ(pro.questionLength, 2);
    // The second row has "next" as its title, so it continues stage 1 instead of opening a new
    // one.
    EXPECT_EQ(pro.getStageCnt(1), 2);
}
