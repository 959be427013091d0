/*
 * Keeps the player's progress as int lists in the store's data, indexed by stage, question or
 * keyword number, plus one ending value. Reads go through list(), which first puts a malformed
 * list into its expected form, so callers can index it directly. After the initial fill, list
 * entries change through raise(), which never lowers one and flushes only after a write. The
 * ending value stands outside this scheme: setEndingData overwrites it whatever it was.
 */
#include "SaveDataManager.h"

#include "ConstTables/EndStatus.h"
#include "ConstTables/PlayStatus.h"
#include "system/store/MySqlLite.h"

const SaveDataManager::ListKey SaveDataManager::kStages{"stagesStatus", STAGES_LENGTH, true};
const SaveDataManager::ListKey SaveDataManager::kErias{"EriasStatus", QUESTIONS_LENGTH, true};
const SaveDataManager::ListKey SaveDataManager::kWords{"WordData", QUESTIONS_LENGTH, false};
const SaveDataManager::ListKey SaveDataManager::kHints{"hintData", QUESTIONS_LENGTH, false};

namespace {
constexpr const char* kEnding = "endingFlg";
}

SaveDataManager::SaveDataManager(MySqlLite& store) : store_(store), data_(store.data) {}

// Index 0 is a spare slot: numbering starts at 1, so a stage or question number serves as its
// index unchanged.
StoreValue SaveDataManager::firstRun(const ListKey& list) const {
    StoreValue v = StoreValue::vectorOfSize(StoreValue::Elem::Int, list.length);
    if (list.firstOpen) v.set(1, PlayStatus::YET_ENTER);
    return v;
}

StoreValue& SaveDataManager::list(const ListKey& key) {
    StoreValue& v = data_[key.key];
    // The length is checked too, since a shorter list would be indexed past its end by callers
    // that trust the table's length.
    bool sound = v.kind() == StoreValue::Kind::Vector && v.elem() == StoreValue::Elem::Int && v.depth() == 1 &&
                 v.size() == key.length;
    if (sound) return v;
    // Starting from first-run contents gives a value to entries the old list doesn't reach: 10 old
    // entries in a table of 17 leave 10 to 16 in their first-run state.
    StoreValue repaired = firstRun(key);
    // A list of another form keeps what it says, read as integers, up to the table's length.
    if (v.isList())
        for (std::size_t i = 0; i < key.length && i < v.size(); ++i) repaired.set(i, v[i]);
    v = std::move(repaired);
    return v;
}

int SaveDataManager::entry(const ListKey& key, int index) { return list(key)[static_cast<std::size_t>(index)].toInt(); }

void SaveDataManager::raise(const ListKey& key, int index, int below, int status) {
    StoreValue& v = list(key);
    if (index < 0 || static_cast<std::size_t>(index) >= key.length) return;
    // An entry already at the threshold returns before the flush, so setting the same status twice
    // writes once.
    if (v[static_cast<std::size_t>(index)].toInt() >= below) return;
    v.set(static_cast<std::size_t>(index), status);
    store_.flush();
}

void SaveDataManager::initData() {
    initStagesStatus();
    initEriasStatus();
    initHintData();
    initWordData();
    initEndingData();
    // The five steps above only change the data in memory; this one flush covers them all.
    store_.flush();
}

void SaveDataManager::initStagesStatus() { data_[kStages.key] = firstRun(kStages); }
void SaveDataManager::initEriasStatus() { data_[kErias.key] = firstRun(kErias); }
void SaveDataManager::initWordData() { data_[kWords.key] = firstRun(kWords); }
void SaveDataManager::initHintData() { data_[kHints.key] = firstRun(kHints); }
void SaveDataManager::initEndingData() { data_[kEnding] = EndStatus::NOT_CLEAR; }

void SaveDataManager::setStagesStatus(int stage, int status) { raise(kStages, stage, status, status); }
int SaveDataManager::getStagesStatus(int stage) { return entry(kStages, stage); }
void SaveDataManager::setEriasStatus(int question, int status) { raise(kErias, question, status, status); }
int SaveDataManager::getEriasStatus(int question) { return entry(kErias, question); }

int SaveDataManager::getClearEriasCnt() {
    int count = 0;
    for (const StoreValue& status : list(kErias).items())
        if (status.toInt() == PlayStatus::CLEAR) ++count;
    return count;
}

void SaveDataManager::setWordData(int keyword) { raise(kWords, keyword, PlayStatus::WORD_GOT, PlayStatus::WORD_GOT); }

void SaveDataManager::lookedWordData(int keyword) {
    // Only a keyword already got moves on to looked. Without this test raise() would also mark one
    // the player never obtained.
    if (entry(kWords, keyword) == PlayStatus::WORD_GOT)
        raise(kWords, keyword, PlayStatus::WORD_LOOKED, PlayStatus::WORD_LOOKED);
}

int SaveDataManager::getWordData(int keyword) { return entry(kWords, keyword); }
void SaveDataManager::setHintData(int question) { raise(kHints, question, PlayStatus::HINT_GOT, PlayStatus::HINT_GOT); }
bool SaveDataManager::getHintData(int question) { return entry(kHints, question) == PlayStatus::HINT_GOT; }

int SaveDataManager::getEndingData() {
    if (data_[kEnding].isNothing()) initEndingData();
    return data_[kEnding].toInt();
}

void SaveDataManager::setEndingData(int status) {
    data_[kEnding] = status;
    store_.flush();
}

bool SaveDataManager::clearCheck(int lastQuestion) {
    StoreValue& questions = list(kErias);
    // Called for its side effect: a missing ending record is given its first-run value.
    getEndingData();
    for (int q = 1; q <= lastQuestion; ++q)
        if (questions[static_cast<std::size_t>(q)].toInt() < PlayStatus::CLEAR) return false;
    return true;
}
