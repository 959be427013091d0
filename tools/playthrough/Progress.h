#pragma once

#include <string>
#include <vector>

class Pro;
class StoreData;

// The player's progress as the store keeps it, and the rises the game makes to it as the
// playthrough goes on; what the playthrough expects to see on each screen follows from it.
class Progress {
public:
    // A first start: room 101 and its first question open, nothing else.
    explicit Progress(const Pro& pro);
    // What a save holds (a key it lacks reads as its first-start value).
    Progress(const Pro& pro, const StoreData& store);

    int stage(int s) const { return stages_.at(s); }
    int question(int q) const { return questions_.at(q); }
    int word(int k) const { return words_.at(k); }
    bool hint(int q) const { return hints_.at(q) > 0; }
    bool endingSeen() const { return ending_ > 0; }
    int begginWord() const { return begginWord_; }
    int review() const { return review_; }
    int clearedStages() const;
    bool everyQuestionCleared() const;

    // The rises of a correct answer: its keywords got, the question cleared, and the next
    // question opened, or for a room's last question the room cleared and the next room opened.
    void solve(int q);
    // A question played: it and its room rise to NOT_CLEAR.
    void enter(int q);
    // The select screen showed a newly opened room's door opening: the room rises to NOT_CLEAR.
    void doorOpeningShown(int s);
    void unlockHint(int q) { hints_.at(q) = 1; }
    void lookWord(int k);
    // The select screen as it is built and started: an unread keyword makes the keyword-list
    // introduction due.
    void selectBuilt();
    void introClosed() { begginWord_ = 2; }
    void reviewAnswered() { review_ = 1; }
    void endingWatched() { ending_ = 1; }

    // The lists as `expect store` shows them: "0,3,3,1,0,...".
    std::string stagesText() const { return listText(stages_); }
    std::string questionsText() const { return listText(questions_); }
    std::string wordsText() const { return listText(words_); }
    std::string hintsText() const { return listText(hints_); }
    static std::string listText(const std::vector<int>& list);

private:
    const Pro& pro_;
    std::vector<int> stages_, questions_, words_, hints_;
    int ending_ = 0;
    int begginWord_ = 0;
    int review_ = 0;
};
