#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "playthrough/Progress.h"

class PlaythroughSource;
struct QuestionRoute;

// Writes the driver script of a whole playthrough from where a save stands: the title, the select
// screen, every room in its opening order with every question solved (zooming first where the
// picture needs it, one wrong answer at each room's first question, one hint unlocked through a
// reward video), back to the select screen after each room, the keyword list and a commentary on
// the way, the end popup, the ending read through, and the title, where the store is checked.
// From a save part of the way, the script goes on from there; from a finished one it only checks.
class PlaythroughScript {
public:
    struct Options {
        int hintQuestion = 1;       // the question whose hint a reward video unlocks
        int commentaryKeyword = 1;  // the keyword whose commentary is read, once it is got
        // When above 0, the script stops (without the final checks) on the select screen once it
        // has played this many rooms: a save part of the way for other scripts to start from.
        int rooms = 0;
        // When set, the script writes the game's state into this folder (0001.json, 0002.json, ...)
        // after every step that saves and every scene change, so that a run cut short can be
        // compared with its save.
        std::filesystem::path snapshots;
    };

    PlaythroughScript(const PlaythroughSource& source, Progress progress, Options options);

    std::string text();

private:
    enum class Arrival { FromTitle, FromRoom };

    void write(const std::string& line) { out_ << line << '\n'; }
    void comment(const std::string& text) { out_ << "# " << text << '\n'; }
    void frames(int n) { write("frames " + std::to_string(n)); }
    void tap(const std::string& path) { write("tap " + path); }
    // A scene change: the transition comes up, and goes once the new scene has started.
    void sceneChange(const std::string& scene);
    void snapshot();
    void closePopup(const std::string& closeButton);

    void startFromTitle();
    void arriveAtSelect(Arrival arrival, int stageLeft);
    void readCommentary(int keyword);
    void enterRoom(int stage, int question);
    void playRoom(int stage, int firstQuestion);
    void playQuestion(int q, bool missFirst);
    void unlockHint(int q);
    void answerWrong(const QuestionRoute& route);
    void answerRight(const QuestionRoute& route);
    void watchEnding();
    void checkFinalStore();

    // The question a room is played from: its first one not cleared; the one before it when that
    // one is not open (a save cut between two of a clear's writes), as solving it again opens it.
    int firstToPlay(int stage) const;
    bool roomDone(int stage, int next) const;

    const PlaythroughSource& source_;
    Progress progress_;
    Options options_;
    std::ostringstream out_;
    int snapshots_ = 0;
    // Frames the screens take, read from the library's clips.
    int popupOpening_ = 0, popupClosing_ = 0, clearShown_ = 0, missShown_ = 0;
};
