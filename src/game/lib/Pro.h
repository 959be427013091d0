/*
 * Declares the content tables, the column numbers used to read them and the progress values shared
 * between scenes. A Pro is built on a TextManager and filled by onCompleteLoader; after that,
 * currentStageNo selects the question that the current... methods describe. Stage changes go
 * through IDUpdateCheck, which stores the stage that the methods for the next stage start from.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

class TextManager;

// The game's content: the question and keyword files cut into tables, every text lookup with
// line breaks and colour codes resolved, the order in which clearing a stage opens the next,
// and the few values one scene leaves for the next. Tables are 1-based: entry 0 holds nothing.
class Pro {
public:
    static constexpr int STAGE_LENGTH = 16;
    static constexpr int FLOOR_LENGTH = 6;
    static constexpr bool SMOOTHING = true;
    // This plain word is replaced wherever it occurs in a message, even inside a longer word, so
    // content cannot show it as text.
    static constexpr const char* KAIGYOU_CODE = "return";
    static constexpr const char* COLOR_CODE = "#ff00b7";
    static constexpr const char* COLOR_MARKER = "<$color#>";
    // Column numbers start at 1 because field 0 of a row is the empty placeholder.
    static constexpr int QUESTION_STAGETITLE = 1;
    static constexpr int QUESTION_SUBTITLE = 2;
    static constexpr int QUESTION_QUIZ_NO = 3;
    static constexpr int QUESTION_Q_MESSAGE = 4;
    static constexpr int QUESTION_ANSWER_MESSAGE = 5;
    static constexpr int QUESTION_MISS_MESSAGE = 6;
    static constexpr int QUESTION_HINT_MESSAGE = 7;
    static constexpr int WORD_STAGE_TITLE_PLUS_WORD = 1;
    static constexpr int WORD_STAGE_COMMENTARY = 2;
    static constexpr int WORD_STAGE_CLEAR_NO = 3;
    // Columns 4 and 5 are stored in the opposite order in Keyword.
    static constexpr int WORD_NOHA_FRAME = 4;
    static constexpr int WORD_CAPTURE_STAGE = 5;
    // Stage opened by clearing each stage; 0 opens nothing.
    static constexpr std::array<int, 17> CLEAR_NEXT_STAGE_IDs{0, 2, 3, 4, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 5};
    static constexpr const char* QUEST_FILE = "quest.txt";
    static constexpr const char* WORDS_FILE = "words.txt";

    using Row = std::vector<std::string>;  // field k is column k; field 0 is empty

    // Only a reference is kept, so the TextManager must outlive this object.
    explicit Pro(const TextManager& textManager) : textManager_(textManager) {}

    // The question being played or chosen; shared by every catalogue.
    static inline int currentStageNo = 1;

    // Cross-scene state.
    int lastOpenPage = 1;
    int lastInStage = 0;
    bool nextOpenFlg = false;
    int nextStageNo = 0;
    bool directEndingFlg = false;
    // sceneNoUpdate moves the old value to backSceneNo before storing the new one, so a single
    // step back is remembered.
    int currentSceneNo = 0;
    int backSceneNo = 0;
    // Being const members, these also keep one Pro from being assigned to another.
    const int sceneNoTitle = 1;
    const int sceneNoGame = 2;
    const int sceneNoSelecte = 3;
    const int sceneNoEnd = 4;

    // Public tables.
    std::vector<int> stageStartNos;
    std::vector<std::string> stageTitles;
    // The number of the last question, since entry 0 is not counted.
    int questionLength = 0;

    // Rebuilds the question, stage and keyword tables; the progress values and the recorded stage
    // are left alone.
    void onCompleteLoader();
    void sceneNoUpdate(int n);
    void pageReset();
    bool IDUpdateCheck();
    // Numbered stages start at 1, so after this the next IDUpdateCheck reports a change for a
    // question of such a stage, even the one recorded before.
    void IDReset() { currentStage_ = 0; }
    int IDGet() const { return currentStage_; }
    bool IDNextStageUpdateCheck() const;
    int nextStageID() const;
    // Gives 0 when no stage follows or the next stage is not in the question file, so callers must
    // test for 0 before using it as a question number.
    int nextIDStartNo() const;
    int idToNextStageNo(int stage) const;
    int getStageCnt(int stage) const;
    int getStageID(int question) const;

    std::string currentStageTitle() const { return stageTitle(currentStageNo); }
    std::string stageTitle(int question) const;
    std::string currentStageQuizNo() const { return field(currentStageNo, QUESTION_QUIZ_NO); }
    std::string currentStageBackNo() const { return idText(currentStageNo); }
    std::string currentStageIDtext() const { return idText(currentStageNo); }
    std::string currentStageQustionHonbun() const;
    std::string currentStageAnswerMessage() const { return markedText(QUESTION_ANSWER_MESSAGE); }
    std::string currentStageMissMessage() const { return markedText(QUESTION_MISS_MESSAGE); }
    std::string currentStartHint() const { return markedText(QUESTION_HINT_MESSAGE); }
    std::vector<int> stageWordCheckForNos() const;
    // Goes by the current question, whereas currentIDStartNo goes by the recorded stage; after a
    // move into another stage they differ until IDUpdateCheck runs.
    int currentStageBigNo() const { return idToNextStageNo(getStageID(currentStageNo)); }
    int currentIDStartNo() const { return idToNextStageNo(currentStage_); }
    std::string getQustionSubTitle(int question) const { return field(question, QUESTION_SUBTITLE); }
    // Opens a colour span that colorCodeFront closes; the text between them has to be supplied by
    // the caller.
    static std::string colorCodeBack() { return std::string("<font color='") + COLOR_CODE + "'>"; }
    static std::string colorCodeFront() { return "</font>"; }

    std::string wordText(int keyword) const;
    int wordNoORHa(int keyword) const;
    std::string wordCaptureStageID(int keyword) const;
    std::string wordStageID(int keyword) const;
    std::string wordTitle(int keyword) const;

    // Table readers over a registered text file: lines at carriage returns, fields at tabs,
    // both numbered from 1.
    std::vector<Row> _textSetVecVecString(const std::string& fileName) const;
    std::vector<std::string> _textSetVecString(const std::string& fileName) const;
    std::vector<int> _textSetVecInt(const std::string& fileName) const;
    std::vector<double> _textSetVecNumber(const std::string& fileName) const;
    std::vector<std::vector<int>> _textSetVecVecInt(const std::string& fileName) const;
    std::vector<std::vector<double>> _textSetVecVecNumber(const std::string& fileName) const;

private:
    // Filled by position in onCompleteLoader, so reordering members would silently put texts under
    // the wrong name.
    struct Keyword {
        std::string title, commentary, earnedBy, captureStage;
        int nohaFrame = 0;
    };

    std::string field(int question, int column) const;
    std::string idText(int question) const;
    std::string markedText(int column) const;
    const Keyword* keyword(int number) const;

    const TextManager& textManager_;
    std::vector<Row> qustionTexts;
    // stageIDtexts and stageIDs are as long as qustionTexts and share its question index;
    // questionStages is indexed by stage.
    std::vector<std::string> stageIDtexts;
    std::vector<int> stageIDs;
    std::vector<int> questionStages;
    std::vector<Keyword> keywords_;
    // 0 means that no stage has been recorded yet.
    int currentStage_ = 0;
};
