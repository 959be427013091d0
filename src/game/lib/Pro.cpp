/*
 * Loads the question and word tables from tab-separated text and answers lookups about questions,
 * stages and keywords. The tables count from 1 with a blank filler at index 0, so a question,
 * stage or column number serves directly as an index. onCompleteLoader builds the tables that the
 * lookups read, so it has to run before them. IDUpdateCheck then carries the stage of
 * currentStageNo into currentStage_, which the next-stage methods read, so it belongs before them
 * whenever the question changes.
 */
#include "lib/Pro.h"

#include "common/MyUtil.h"
#include "lib/KUtil.h"
#include "system/store/StoreValue.h"
#include "system/text/TextManager.h"

namespace {

// Gives a copy of the element, or T's blank value when the index is outside the table. Callers can
// therefore ask for question 0 or one past the end and get 0 or an empty text instead of reading
// out of bounds.
template <typename T>
T entry(const std::vector<T>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return T{};
    return table[static_cast<std::size_t>(index)];
}

int integerOf(const std::string& text) { return StoreValue(text).toInt(); }

// Fields from 1 converted; field 0 is 0.
template <typename T>
std::vector<T> converted(const std::vector<std::string>& fields, T (*convert)(const std::string&)) {
    // The filler keeps positions equal to those of the text fields: {"", "7", "9"} becomes {0, 7,
    // 9}. Even an empty field list gives one element.
    std::vector<T> out{T{}};
    for (std::size_t k = 1; k < fields.size(); ++k) out.push_back(convert(fields[k]));
    return out;
}

double numberOf(const std::string& text) { return StoreValue(text).toNumber(); }

}  // namespace

std::vector<std::string> Pro::_textSetVecString(const std::string& fileName) const {
    // The leading blank makes the first line number 1: "a\rb" gives {"", "a", "b"}. An empty text
    // gives the blank alone, so loops that start at 1 do nothing.
    std::vector<std::string> lines{""};
    std::string text = textManager_.getLoadText(fileName);
    if (text.empty()) return lines;
    for (std::string& line : MyUtil::split(text, "\r")) lines.push_back(std::move(line));
    return lines;
}

std::vector<Pro::Row> Pro::_textSetVecVecString(const std::string& fileName) const {
    std::vector<Row> rows{Row{}};
    std::vector<std::string> lines = _textSetVecString(fileName);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Columns count from 1 as well, so "x\ty" becomes {"", "x", "y"}.
        Row row{""};
        for (std::string& piece : MyUtil::split(lines[i], "\t")) row.push_back(std::move(piece));
        rows.push_back(std::move(row));
    }
    return rows;
}


std::vector<int> Pro::_textSetVecInt(const std::string& fileName) const {
    return converted(_textSetVecString(fileName), integerOf);
}

std::vector<double> Pro::_textSetVecNumber(const std::string& fileName) const {
    return converted(_textSetVecString(fileName), numberOf);
}

std::vector<std::vector<int>> Pro::_textSetVecVecInt(const std::string& fileName) const {
    std::vector<std::vector<int>> out{{}};
    std::vector<Row> rows = _textSetVecVecString(fileName);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::vector<int> fields = converted(rows[i], integerOf);
        // A line without a tab gives its value only when it is above 0.
        if (fields.size() == 2 && fields[1] <= 0) fields.pop_back();
        out.push_back(std::move(fields));
    }
    return out;
}

std::vector<std::vector<double>> Pro::_textSetVecVecNumber(const std::string& fileName) const {
    std::vector<std::vector<double>> out{{}};
    std::vector<Row> rows = _textSetVecVecString(fileName);
    for (std::size_t i = 1; i < rows.size(); ++i) out.push_back(converted(rows[i], numberOf));
    return out;
}

// Rebuilds the tables from the two files. A question whose quiz number is 1 opens a new stage, and
// the others continue the current one. Quiz numbers 1, 2, 3, 1, 2 give stageStartNos {0, 1, 4},
// questionStages {0, 3, 2}, stageIDs {0, 1, 1, 1, 2, 2} and the id texts "1_1", "1_2", "1_3",
// "2_1", "2_2".
void Pro::onCompleteLoader() {
    qustionTexts = _textSetVecVecString(QUEST_FILE);
    stageStartNos = {0};
    stageTitles = {""};
    questionStages.clear();
    // Both lists get the length of qustionTexts, so the loop can write at question number i, and
    // index 0 stays blank.
    stageIDtexts.assign(qustionTexts.size(), "");
    stageIDs.assign(qustionTexts.size(), 0);
    int stage = 0, sub = 0, counter = 0;
    for (int i = 1; i < static_cast<int>(qustionTexts.size()); ++i) {
        if (integerOf(field(i, QUESTION_QUIZ_NO)) == 1) {
            // A stage's length is known only when the next stage opens, so the count of the stage
            // before is stored here. At the first stage this stores the 0 that fills index 0.
            questionStages.push_back(counter);
            stageTitles.push_back(field(i, QUESTION_STAGETITLE));
            stageStartNos.push_back(i);
            counter = sub = 1;
            ++stage;
        } else {
            ++counter;
            ++sub;
        }
        stageIDtexts[static_cast<std::size_t>(i)] = std::to_string(stage) + "_" + std::to_string(sub);
        stageIDs[static_cast<std::size_t>(i)] = stage;
    }
    questionLength = static_cast<int>(qustionTexts.size()) - 1;
    // No further stage opens after the last one, so its count is stored after the loop.
    questionStages.push_back(counter);

    keywords_.assign(1, Keyword{});
    std::vector<Row> words = _textSetVecVecString(WORDS_FILE);
    for (std::size_t k = 1; k < words.size(); ++k) {
        const Row& row = words[k];
        auto column = [&row](int c) { return entry(row, c); };
        keywords_.push_back(Keyword{column(WORD_STAGE_TITLE_PLUS_WORD), column(WORD_STAGE_COMMENTARY),
                                    column(WORD_STAGE_CLEAR_NO), column(WORD_CAPTURE_STAGE),
                                    integerOf(column(WORD_NOHA_FRAME))});
    }
}

void Pro::sceneNoUpdate(int n) {
    // The old number has to be saved before it is overwritten. Calling this twice with the same
    // number makes both fields equal, and the earlier scene is lost.
    backSceneNo = currentSceneNo;
    currentSceneNo = n;
}

void Pro::pageReset() {
    lastOpenPage = 1;
    lastInStage = 0;
    nextOpenFlg = false;
    nextStageNo = 0;
    directEndingFlg = false;
}

// Answers true once per stage change, because it stores the new stage as it reports it. A second
// call for the same question gives false.
bool Pro::IDUpdateCheck() {
    int stage = getStageID(currentStageNo);
    if (stage == currentStage_) return false;
    currentStage_ = stage;
    return true;
}

bool Pro::IDNextStageUpdateCheck() const {
    // The last question always counts as the end of its stage. The test for it comes first, so the
    // following question is looked up only when there is one.
    return currentStageNo >= questionLength || getStageID(currentStageNo + 1) != currentStage_;
}

int Pro::nextStageID() const {
    // A stage outside the table has no successor, which is answered with 0. nextIDStartNo passes
    // that 0 on as its own answer.
    if (currentStage_ < 0 || currentStage_ >= static_cast<int>(CLEAR_NEXT_STAGE_IDs.size())) return 0;
    return CLEAR_NEXT_STAGE_IDs[static_cast<std::size_t>(currentStage_)];
}

int Pro::nextIDStartNo() const {
    int next = nextStageID();
    return next == 0 ? 0 : idToNextStageNo(next);
}

int Pro::idToNextStageNo(int stage) const { return entry(stageStartNos, stage); }
int Pro::getStageCnt(int stage) const { return entry(questionStages, stage); }
int Pro::getStageID(int question) const { return entry(stageIDs, question); }

// A missing question gives an empty row, and any column of an empty row gives an empty text, so
// neither number needs checking beforehand.
std::string Pro::field(int question, int column) const { return entry(entry(qustionTexts, question), column); }
std::string Pro::idText(int question) const { return entry(stageIDtexts, question); }

std::string Pro::stageTitle(int question) const {
    int sub = integerOf(field(question, QUESTION_QUIZ_NO));
    // The title is read from the stage's first question, found by stepping back by the quiz number
    // less 1: question 6 with quiz number 3 reads question 4.
    return field(question - (sub - 1), QUESTION_STAGETITLE);
}

std::string Pro::currentStageQustionHonbun() const {
    return KUtil::xReplace(field(currentStageNo, QUESTION_Q_MESSAGE), KAIGYOU_CODE, "\r");
}

// The colour marker first, then the line-break word.
std::string Pro::markedText(int column) const {
    std::string text = KUtil::xReplace(field(currentStageNo, column), COLOR_MARKER, colorCodeBack());
    return KUtil::xReplace(text, KAIGYOU_CODE, "\r");
}

std::vector<int> Pro::stageWordCheckForNos() const {
    std::vector<int> out;
    std::string id = currentStageIDtext();
    // The id is a text such as "2_1", and several words can share it. When the word file holds
    // fewer than STAGE_LENGTH words, keyword gives null for the rest and they are skipped.
    for (int k = 1; k <= STAGE_LENGTH; ++k)
        if (const Keyword* word = keyword(k); word && word->earnedBy == id) out.push_back(k);
    return out;
}

// Gives null for number 0, the blank filler, and for numbers past the table. The pointer leads
// into keywords_, so it must not be kept across another onCompleteLoader, which refills that list.
const Pro::Keyword* Pro::keyword(int number) const {
    if (number < 1 || static_cast<std::size_t>(number) >= keywords_.size()) return nullptr;
    return &keywords_[static_cast<std::size_t>(number)];
}

std::string Pro::wordText(int k) const { return keyword(k) ? keyword(k)->commentary : ""; }
int Pro::wordNoORHa(int k) const { return keyword(k) ? keyword(k)->nohaFrame : 0; }
std::string Pro::wordCaptureStageID(int k) const { return keyword(k) ? keyword(k)->captureStage : ""; }
std::string Pro::wordStageID(int k) const { return keyword(k) ? keyword(k)->earnedBy : ""; }
std::string Pro::wordTitle(int k) const { return keyword(k) ? keyword(k)->title : ""; }
