/*
 * Models the store's progress lists in memory, so that a script can state what each screen should
 * show without running the game. A Progress starts from a first start or from a save's lists, and
 * the playthrough then applies its steps in the order the player takes them. Room and question
 * statuses change through raise(), which keeps the higher value, so replaying something cleared
 * takes nothing back.
 */
#include "playthrough/Progress.h"

#include <algorithm>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "system/store/StoreData.h"

namespace {

// Index 0 and indexes past the end are ignored. The max relies on status values growing with
// progress.
void raise(std::vector<int>& list, int index, int status) {
    if (index > 0 && static_cast<std::size_t>(index) < list.size()) list[index] = std::max(list[index], status);
}

// The result has exactly `length` entries: a saved 3,1 read at length 4 gives 3,1,0,0, and extra
// saved entries are dropped.
std::vector<int> listOf(const StoreData& store, const char* key, std::size_t length, std::vector<int> fallback) {
    const StoreValue& value = store.get(key);
    if (!value.isList()) return fallback;
    std::vector<int> list(length, 0);
    for (std::size_t i = 0; i < length && i < value.size(); ++i) list[i] = value[i].toInt();
    return list;
}

}  // namespace

Progress::Progress(const Pro& pro)
    : pro_(pro),
      stages_(SaveDataManager::STAGES_LENGTH, 0),
      questions_(SaveDataManager::QUESTIONS_LENGTH, 0),
      words_(SaveDataManager::QUESTIONS_LENGTH, 0),
      hints_(SaveDataManager::QUESTIONS_LENGTH, 0) {
    stages_[1] = PlayStatus::YET_ENTER;
    questions_[1] = PlayStatus::YET_ENTER;
}

// Delegating first fills the lists with first-start values, which listOf() then falls back on.
Progress::Progress(const Pro& pro, const StoreData& store) : Progress(pro) {
    stages_ = listOf(store, "stagesStatus", SaveDataManager::STAGES_LENGTH, stages_);
    questions_ = listOf(store, "EriasStatus", SaveDataManager::QUESTIONS_LENGTH, questions_);
    words_ = listOf(store, "WordData", SaveDataManager::QUESTIONS_LENGTH, words_);
    hints_ = listOf(store, "hintData", SaveDataManager::QUESTIONS_LENGTH, hints_);
    ending_ = store.get("endingFlg").toInt();
    begginWord_ = store.get("begginWord").toInt();
    review_ = store.get("review").toInt();
}

int Progress::clearedStages() const {
    // Entry 0 is skipped because rooms count from 1.
    return static_cast<int>(std::count_if(stages_.begin() + 1, stages_.end(), [](int s) { return s >= PlayStatus::CLEAR; }));
}

bool Progress::everyQuestionCleared() const {
    for (int q = 1; q <= pro_.questionLength; ++q)
        if (questions_.at(q) < PlayStatus::CLEAR) return false;
    return true;
}

void Progress::solve(int q) {
    Pro::currentStageNo = q;
    for (int k : pro_.stageWordCheckForNos()) raise(words_, k, PlayStatus::WORD_GOT);
    raise(questions_, q, PlayStatus::CLEAR);
    int stage = pro_.getStageID(q);
    // The length test comes first, so the catalogue is not asked for a question after the last
    // one.
    bool lastOfStage = q >= pro_.questionLength || pro_.getStageID(q + 1) != stage;
    if (!lastOfStage) {
        raise(questions_, q + 1, PlayStatus::YET_ENTER);
        return;
    }
    raise(stages_, stage, PlayStatus::CLEAR);
    int next = Pro::CLEAR_NEXT_STAGE_IDs.at(stage);
    // A room with no successor ends the chain, so nothing more opens.
    if (next <= 0) return;
    raise(stages_, next, PlayStatus::YET_ENTER);
    raise(questions_, pro_.idToNextStageNo(next), PlayStatus::YET_ENTER);
}

void Progress::enter(int q) {
    raise(questions_, q, PlayStatus::NOT_CLEAR);
    raise(stages_, pro_.getStageID(q), PlayStatus::NOT_CLEAR);
}

void Progress::doorOpeningShown(int s) { raise(stages_, s, PlayStatus::NOT_CLEAR); }

// Only a keyword that is got but unread changes; one not yet got stays as it is.
void Progress::lookWord(int k) {
    if (words_.at(k) == PlayStatus::WORD_GOT) words_.at(k) = PlayStatus::WORD_LOOKED;
}

void Progress::selectBuilt() {
    // Searches entries 1 to STAGE_LENGTH only, not the whole list.
    bool unread = std::find(words_.begin() + 1, words_.begin() + 1 + Pro::STAGE_LENGTH, PlayStatus::WORD_GOT) !=
                  words_.begin() + 1 + Pro::STAGE_LENGTH;
    // Moves from 0 only, so an introduction already closed (2) does not become due again.
    if (unread && begginWord_ == 0) begginWord_ = 1;
}

std::string Progress::listText(const std::vector<int>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
    return out;
}
