#pragma once

#include <cstddef>
#include <string>

class MySqlLite;
class StoreData;
class StoreValue;

// Typed access to the player's progress in the store. Setters only ever raise a status, and
// flush at once when they change something. A key that is missing (or was damaged into
// something that is not a list) is first put back with its first-run contents.
class SaveDataManager {
public:
    static constexpr std::size_t STAGES_LENGTH = 17;     // stages 1 to 16
    static constexpr std::size_t QUESTIONS_LENGTH = 100; // questions and keywords 1 to 99

    explicit SaveDataManager(MySqlLite& store);

    void initData();
    void initStagesStatus();
    void initEriasStatus();
    void initWordData();
    void initHintData();
    void initEndingData();

    void setStagesStatus(int stage, int status);
    int getStagesStatus(int stage);
    void setEriasStatus(int question, int status);
    int getEriasStatus(int question);
    int getClearEriasCnt();
    void setWordData(int keyword);
    void lookedWordData(int keyword);
    int getWordData(int keyword);
    void setHintData(int question);
    bool getHintData(int question);
    int getEndingData();
    void setEndingData(int status);
    bool clearCheck(int lastQuestion);

private:
    struct ListKey {
        const char* key;
        std::size_t length;
        bool firstOpen;  // entry 1 starts open (YET_ENTER)
    };
    static const ListKey kStages, kErias, kWords, kHints;

    StoreValue firstRun(const ListKey& list) const;
    StoreValue& list(const ListKey& list);
    int entry(const ListKey& list, int index);
    // Raises the entry to `status` when it is below `below`; flushes when it changed.
    void raise(const ListKey& list, int index, int below, int status);

    MySqlLite& store_;
    StoreData& data_;
};
