/*
 * Writes the script that plays the game from a given save to its ending, or for a set number of
 * rooms. text walks the rooms in their opening order and appends taps, keys, waits and checks,
 * while progress_ is moved on beside them to predict what the store must hold after each step. The
 * branches depend on that prediction, so a change to progress_ has to stand at the same point as
 * the event it mirrors. Waiting times come from the lengths of the library's clips and from the
 * game's own constants.
 */
#include "playthrough/PlaythroughScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ConstTables/EndStatus.h"
#include "ConstTables/PlayStatus.h"
#include "EndingScene.h"
#include "GameScene.h"
#include "Main.h"
#include "Popup/AnswerPop.h"
#include "SaveDataManager.h"
#include "Select/DoorSet.h"
#include "lib/Pro.h"
#include "playthrough/PlaythroughSource.h"
#include "runtime/library/AssetChecker.h"
#include "runtime/library/Library.h"

namespace {

const std::string kTitle = "@Main/TitleScene/gamenNormal/";
const std::string kSelect = "@Main/SelectScene/";
const std::string kGame = "@Main/GameScene/";
const std::string kPicture = kGame + "stageBase/playStage/*/";
const std::string kGamePopup = kGame + "*/animIn/";
const std::string kEnding = "@Main/EndingScene/";

// Whatever comes up over a screen and only waits to be closed: the interstitial, the full-screen
// house ad. Videos are left to play to their end.
const char* const kAdvertCloseButtons[] = {"@Main/InterAdMC/close_btn", "@Main/Zengamen/ad_waku/close_btn"};

// Frames beyond a clip's own length that a step is given, for the frame the press lands on.
constexpr int kSlack = 2;
// The title's house ad shows or gives up within three seconds of the title's start.
constexpr int kHouseAdSettles = 3 * 24 + 8;
// The zoom's fade through black lasts one second.
constexpr int kZoomFade = 24;
// After a room's door opens on the select screen (its tap mark shows), the doors take presses
// again this much later.
constexpr int kDoorsAgain = 30;
// A fade between the select screen's views, from the switch until the black has gone.
constexpr int kViewFade = 8;
constexpr int kDoorClose = 12;
// The limit written into the wait for the loading screen to go: 100 seconds at the 24 frames a
// second used above.
constexpr int kUntilScene = 2400;

// Finds the first stop after the given frame. With stops at 10 and 25, starting from 1 gives 10
// and starting from 10 gives 25. Without a further stop the clip's last frame is the answer, and
// without a definition the starting frame comes back.
int stopAfter(const rt::library::SymbolDef* def, int from) {
    if (!def) return from;
    for (int f = from + 1; f <= def->frames; ++f)
        if (rt::library::hasAction(*def, f, rt::FrameAction::Kind::Stop)) return f;
    return def->frames;
}

// Taking the longest makes one wait long enough for whichever of the named clips is played. Names
// without a definition are passed over.
int longest(std::initializer_list<const char*> symbols) {
    int frames = 0;
    for (const char* name : symbols)
        if (const auto* def = rt::Library::shared().definition(name)) frames = std::max(frames, def->frames);
    return frames;
}

// Stages count from 1, so 1 is taken off before dividing and put back after. With three doors to a
// floor, for example, stage 5 would be floor 2, door 2. The top floor has a single big door, so
// the room number is not used there.
std::string doorPath(int stage) {
    int floor = (stage - 1) / DoorSet::DOOR_LENGTH + 1;
    int room = (stage - 1) % DoorSet::DOOR_LENGTH + 1;
    std::string floorPath = kSelect + "stageDoors/doorGroup/doorSet" + std::to_string(floor) + "/";
    return floorPath + (floor == Pro::FLOOR_LENGTH ? "bigDoor" : "door" + std::to_string(room));
}

// Code points: the typewriter types one a step.
int characters(const std::string& utf8) {
    // In UTF-8 the bytes that continue a character have 10 as their top two bits. Counting the
    // others counts characters: 見て is six bytes and gives 2.
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

PlaythroughScript::PlaythroughScript(const PlaythroughSource& source, Progress progress, Options options)
    : source_(source), progress_(std::move(progress)), options_(std::move(options)) {
    const rt::Library& library = rt::Library::shared();
    const auto* popup = library.definition("QuistionPop");
    // The popup clip rests at its first stop and closes on the way to the next one. With stops at
    // 10 and 25 the waits would be 10 + 2 = 12 and 15 + 2 = 17 frames. The library must already
    // hold the clip: without it they shrink to 3 and 2.
    int rest = stopAfter(popup, 1);
    popupOpening_ = rest + kSlack;
    popupClosing_ = stopAfter(popup, rest) - rest + kSlack;
    // A clear with keywords: its animation, the keywords' second, then the buttons fading in.
    int buttonFade = static_cast<int>(std::ceil(1 / AnswerPop::BUTTON_FADE_STEP));
    clearShown_ = longest({"AnswerClearAnimAd", "AnswerClearAnim"}) + AnswerPop::WORD_DISP_FRAMES + buttonFade + kSlack;
    missShown_ = longest({"AnswerMissAnimAd", "AnswerMissAnim"}) + kSlack;
}

// Both ways out end the script with quit. The output is cleared on each call but progress_ is not,
// so a second call goes on from where the first one left it.
std::string PlaythroughScript::text() {
    out_.str({});
    comment("The whole game, written by kabemi-playthrough from the text files and the room pictures.");
    for (const char* button : kAdvertCloseButtons) write(std::string("dismiss ") + button);
    if (progress_.endingSeen()) {
        comment("the save has seen the ending: only the store is checked");
        write("until " + kTitle + "toStart 480");
    } else {
        startFromTitle();
        arriveAtSelect(Arrival::FromTitle, 0);
        std::vector<int> order = source_.openingOrder();
        int played = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // 0 stands for no further room, which roomDone accepts as nothing left to open.
            int next = i + 1 < order.size() ? order[i + 1] : 0;
            if (roomDone(order[i], next)) continue;
            playRoom(order[i], firstToPlay(order[i]));
            // Rooms skipped as done are not counted. The count is at least 1 here, so a limit of 0
            // never matches and the whole game is played.
            if (++played == options_.rooms) {
                comment(std::to_string(played) + " rooms played: the save is left here");
                write("quit");
                return out_.str();
            }
        }
        // This begins by waiting for the ending scene, so it relies on the last arriveAtSelect
        // having tapped the ending offer.
        watchEnding();
    }
    checkFinalStore();
    return out_.str();
}

// ---- Scenes ----

void PlaythroughScript::sceneChange(const std::string& scene) {
    // The loading screen must be seen to come before it is waited to go. Otherwise the second wait
    // could be met at once, while the old scene is still up.
    write("until @Main/Loading 400");
    write("until @Main/Loading absent " + std::to_string(kUntilScene));
    write("expect scene " + scene);
    snapshot();
}

// Without a folder nothing is written and the number stands still. With one, the files are
// 0001.json, 0002.json and so on, in the order of the steps.
void PlaythroughScript::snapshot() {
    if (options_.snapshots.empty()) return;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.json", ++snapshots_);
    write("state " + (options_.snapshots / name).string());
}

// The button can be found before the popup has finished opening, so the opening time is waited out
// before the tap. The closing time after it keeps the next step from pressing while the popup is
// still there.
void PlaythroughScript::closePopup(const std::string& closeButton) {
    write("until " + closeButton + " 400");
    frames(popupOpening_);
    tap(closeButton);
    frames(popupClosing_);
}

void PlaythroughScript::startFromTitle() {
    comment("the title; its start leads to the select screen");
    write("until " + kTitle + "toStart 480");
    frames(kHouseAdSettles);
    tap(kTitle + "dummyStart");
}

// ---- The select screen ----

void PlaythroughScript::arriveAtSelect(Arrival arrival, int stageLeft) {
    sceneChange("SelectScene");
    int opened = stageLeft > 0 ? Pro::CLEAR_NEXT_STAGE_IDs.at(stageLeft) : 0;
    // This and the ending test are taken before selectBuilt, because they ask about the progress
    // as it was on arrival.
    bool doorOpening = arrival == Arrival::FromRoom && opened > 0 && progress_.stage(opened) <= PlayStatus::YET_ENTER;
    bool endingOffered = !progress_.endingSeen() && progress_.everyQuestionCleared();
    progress_.selectBuilt();
    bool popupAtStart = false;
    // The keyword introduction comes before the review request, and the else keeps them to one per
    // visit. The request then waits for a later arrival.
    if (progress_.begginWord() == 1) {
        comment("an unread keyword: the keyword list's introduction comes first");
        closePopup(kSelect + "KeyWordComment/animIn/toClose");
        progress_.introClosed();
        snapshot();
        popupAtStart = true;
    } else if (progress_.review() == 0 && progress_.clearedStages() >= Main::REVIEW_CHECK_CNT) {
        // The store-review gate opened when the interstitial's page loaded at start-up.
        comment("three rooms cleared: the review request, answered later");
        write("until " + kSelect + "ReviewPop/animIn/toEnd1 400");
        frames(popupOpening_);
        tap(kSelect + "ReviewPop/animIn/toEnd1");
        closePopup(kSelect + "ReviewPop/animIn/toClose");
        progress_.reviewAnswered();
        snapshot();
        popupAtStart = true;
    }
    if (doorOpening) {
        comment("room " + source_.pro().stageTitle(source_.pro().idToNextStageNo(opened)).substr(0, 3) + " opens");
        write("until " + doorPath(opened) + "/tapOKAnim 400");
        frames(kDoorsAgain);
        progress_.doorOpeningShown(opened);
    } else if (arrival == Arrival::FromRoom) {
        frames(kDoorClose + kSlack);
    } else {
        frames(kSlack);
    }
    // A keyword counts as WORD_GOT only until its commentary has been looked at, so this detour is
    // not repeated on later visits.
    if (progress_.word(options_.commentaryKeyword) == PlayStatus::WORD_GOT) readCommentary(options_.commentaryKeyword);
    if (!endingOffered) return;
    if (popupAtStart) {
        // The popup of the start took the place of the ending offer: it comes on the next visit.
        comment("the ending offer waits for the next visit");
        tap(kSelect + "header/toStageBack");
        sceneChange("TitleScene");
        startFromTitle();
        // Coming back from the title gives the offer a visit of its own. The recursion relies on
        // introClosed and reviewAnswered having recorded the popup just closed; another popup on
        // the new visit would lead here again.
        arriveAtSelect(Arrival::FromTitle, 0);
        return;
    }
    comment("every question solved: the ending offer");
    write("until " + kSelect + "EndPop/animIn/toEnding 400");
    frames(popupOpening_);
    tap(kSelect + "EndPop/animIn/toEnding");
}

void PlaythroughScript::readCommentary(int keyword) {
    const std::string row = kSelect + "keyWordlScroll/selects/word" + std::to_string(keyword);
    comment("the keyword list, and keyword " + std::to_string(keyword) + "'s commentary");
    tap(kSelect + "header/toKeyword");
    write("until " + row + " 100");
    frames(kViewFade);
    tap(row);
    write("until " + kSelect + "commentary 100");
    frames(kViewFade);
    // The progress is changed first so that the next line expects the keyword as looked at.
    progress_.lookWord(keyword);
    write("expect store WordData " + progress_.wordsText());
    snapshot();
    tap(kSelect + "header/toStageBack");
    write("until " + kSelect + "keyWordlScroll 100");
    frames(kViewFade);
    // The second step back returns to the doors, where enterRoom has to start.
    tap(kSelect + "header/toStageBack");
    write("until " + kSelect + "stageDoors 100");
    frames(kViewFade);
}

void PlaythroughScript::enterRoom(int stage, int question) {
    const Pro& pro = source_.pro();
    int floor = (stage - 1) / DoorSet::DOOR_LENGTH + 1;
    // Plates count from 1 within a room: if its first question is 7, question 9 is plate 3.
    int plate = question - pro.idToNextStageNo(stage) + 1;
    comment(pro.stageTitle(pro.idToNextStageNo(stage)) + ": floor " + std::to_string(floor) + ", plate " +
            std::to_string(plate));
    // Down to the first floor (the down button does nothing there), then up to the room's.
    for (int i = 1; i < Pro::FLOOR_LENGTH; ++i) {
        tap(kSelect + "stageDoors/stageChangeButton/downButton");
        frames(1);
    }
    for (int i = 1; i < floor; ++i) {
        tap(kSelect + "stageDoors/stageChangeButton/upButton");
        frames(1);
    }
    frames(kViewFade);
    tap(doorPath(stage));
    const std::string platePath = kSelect + "eriaScroll/selects/item" + std::to_string(plate);
    write("until " + platePath + " 200");
    frames(kViewFade);
    tap(platePath);
    sceneChange("GameScene");
}

// ---- Rooms and questions ----

int PlaythroughScript::firstToPlay(int stage) const {
    const Pro& pro = source_.pro();
    int start = pro.idToNextStageNo(stage);
    int last = start + pro.getStageCnt(stage) - 1;
    for (int q = start; q <= last; ++q) {
        if (progress_.question(q) >= PlayStatus::CLEAR) continue;
        // The first uncleared question may not be open yet. Then the one before it is played
        // again, since solving that opens it: with 4 and 5 cleared and 6 still shut, the answer is
        // 5.
        return q > start && progress_.question(q) < PlayStatus::YET_ENTER ? q - 1 : q;
    }
    // Everything here is cleared, yet roomDone turned the room down, for instance because the next
    // room is not open. Solving the last question again makes up for that.
    return last;
}

// Cleared, and the room it opens open with its first question.
bool PlaythroughScript::roomDone(int stage, int next) const {
    const Pro& pro = source_.pro();
    int start = pro.idToNextStageNo(stage);
    for (int q = start; q < start + pro.getStageCnt(stage); ++q)
        if (progress_.question(q) < PlayStatus::CLEAR) return false;
    if (progress_.stage(stage) < PlayStatus::CLEAR) return false;
    return next == 0 || (progress_.stage(next) >= PlayStatus::YET_ENTER &&
                         progress_.question(pro.idToNextStageNo(next)) >= PlayStatus::YET_ENTER);
}

void PlaythroughScript::playRoom(int stage, int firstQuestion) {
    const Pro& pro = source_.pro();
    int start = pro.idToNextStageNo(stage);
    int last = start + pro.getStageCnt(stage) - 1;
    enterRoom(stage, firstQuestion);
    comment("the room's start animation, then the question");
    for (int q = firstQuestion; q <= last; ++q) {
        // The wrong answer is tried only on a room's first question, and only if it was not
        // cleared before. The test is evaluated before playQuestion changes the progress.
        playQuestion(q, q == start && progress_.question(q) < PlayStatus::CLEAR);
        // The answer popup's next button: the room's next question, or the select screen after
        // its last.
        tap(kGame + "*/clearMC/anim/toNext");
        // After the last question the button leads to the select screen, and arriveAtSelect waits
        // for that change itself.
        if (q < last) sceneChange("GameScene");
    }
    arriveAtSelect(Arrival::FromRoom, stage);
}

// Plays one question from its opening popup to the store check, and leaves the answer popup up for
// playRoom to press next. The hint and the wrong answer both end with the picture free again, so
// answerRight can follow either. A question without a route throws at the lookup.
void PlaythroughScript::playQuestion(int q, bool missFirst) {
    const QuestionRoute& route = source_.routes().at(q);
    comment("question " + route.id);
    progress_.enter(q);
    closePopup(kGamePopup + "toClose");
    if (q == options_.hintQuestion && !progress_.hint(q)) unlockHint(q);
    if (missFirst) answerWrong(route);
    answerRight(route);
    progress_.solve(q);
    write("expect store EriasStatus " + progress_.questionsText());
    snapshot();
}

void PlaythroughScript::unlockHint(int q) {
    comment("the hint, unlocked by a reward video that plays to its end");
    tap(kGame + "header/toHint");
    write("until " + kGamePopup + "textMC/toPlay 200");
    frames(popupOpening_);
    tap(kGamePopup + "textMC/toPlay");
    // The hint's text appearing is the sign that the video has ended; only then is the hint
    // entered in the progress.
    write("until " + kGamePopup + "textMC/hintText 1200");
    progress_.unlockHint(q);
    write("expect store hintData " + progress_.hintsText());
    snapshot();
    tap(kGamePopup + "toClose");
    frames(popupClosing_);
}

// The mark on a zone of the first frame, moved off every zone with the arrow keys, confirmed
// with Enter; the miss's retry plays the question again at once.
void PlaythroughScript::answerWrong(const QuestionRoute& route) {
    comment("a wrong spot first, " + std::to_string(route.missDx) + ", " + std::to_string(route.missDy) +
            " from the centre of " + route.missAnchor);
    tap(kPicture + route.missAnchor);
    auto keys = [this](int d, const char* plus, const char* minus) {
        const char* name = d >= 0 ? plus : minus;
        // The distance is split into large steps and then small ones. With steps of 10 and 2, for
        // example, 34 would be three presses with Shift and two without. A rest smaller than the
        // small step is dropped, and 0 writes no key.
        int n = std::abs(d);
        int shift = static_cast<int>(GameScene::KEY_STEP_SHIFT), step = static_cast<int>(GameScene::KEY_STEP);
        for (int i = 0; i < n / shift; ++i) write(std::string("key Shift+") + name);
        for (int i = 0; i < n % shift / step; ++i) write(std::string("key ") + name);
    };
    keys(route.missDx, "Right", "Left");
    keys(route.missDy, "Down", "Up");
    write("key Enter");
    write("until " + kGame + "*/missMC 100");
    frames(missShown_);
    tap(kGame + "*/missMC/anim/toNext");
    // The retry builds the scene anew, so the question's popup comes up again and has to be closed
    // before the right answer.
    sceneChange("GameScene");
    closePopup(kGamePopup + "toClose");
}

void PlaythroughScript::answerRight(const QuestionRoute& route) {
    // The zooms must stay in the route's order, as each tap lands on the picture the one before it
    // opened. Without zooms the answer zone is tapped straight away.
    for (const QuestionRoute::Zoom& zoom : route.zooms) {
        comment("the zoom into frame " + std::to_string(zoom.frame));
        tap(kPicture + zoom.zone);
        tap(kGame + "toAnswer");
        frames(kZoomFade + kSlack);
    }
    tap(kPicture + route.answerZone);
    tap(kGame + "toAnswer");
    write("until " + kGame + "*/clearMC 100");
    // Waits until the buttons have faded in, because playRoom taps the next button right after
    // this.
    frames(clearShown_);
}

// ---- The ending ----

void PlaythroughScript::watchEnding() {
    sceneChange("EndingScene");
    const std::vector<std::string>& lines = source_.monologue();
    comment("the ending, line by line as each is typed");
    // Stops one short of the end because the last line takes no tap. Adding 1 to i, not taking 1
    // from the size, keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // One waiting time per character and one more: 20 characters at 3 frames would be 63, and
        // the wait below adds two seconds to that.
        int typing = characters(lines[i]) * EndingScene::ENTER_WAIT_MAX + EndingScene::ENTER_WAIT_MAX;
        write("until " + kEnding + "tapOKAnim " + std::to_string(typing + 48));
        tap(kEnding + "toNext");
        frames(kSlack);
    }
    comment("the last line ends the ending by itself, back to the title");
    sceneChange("TitleScene");
    progress_.endingWatched();
    write("until " + kTitle + "toStart 480");
}

// The playthrough's goal, as the store must show it whatever save it started from.
void PlaythroughScript::checkFinalStore() {
    const Pro& pro = source_.pro();
    // These lists are built from the game's constants and not from progress_, so they also check
    // the prediction. Ids start at 1, and entry 0 stays 0.
    std::vector<int> stages(SaveDataManager::STAGES_LENGTH, 0), questions(SaveDataManager::QUESTIONS_LENGTH, 0),
        words(SaveDataManager::QUESTIONS_LENGTH, 0), hints(SaveDataManager::QUESTIONS_LENGTH, 0);
    std::fill(stages.begin() + 1, stages.end(), PlayStatus::CLEAR);
    std::fill(questions.begin() + 1, questions.begin() + 1 + pro.questionLength, PlayStatus::CLEAR);
    std::fill(words.begin() + 1, words.begin() + 1 + Pro::STAGE_LENGTH, PlayStatus::WORD_GOT);
    // This has to follow the fill above, which would otherwise set the keyword back to merely got.
    words.at(options_.commentaryKeyword) = PlayStatus::WORD_LOOKED;
    hints.at(options_.hintQuestion) = PlayStatus::HINT_GOT;
    comment("every room and question cleared, every keyword got, the ending seen");
    write("expect scene TitleScene");
    write("expect store stagesStatus " + Progress::listText(stages));
    write("expect store EriasStatus " + Progress::listText(questions));
    write("expect store WordData " + Progress::listText(words));
    write("expect store hintData " + Progress::listText(hints));
    write("expect store endingFlg " + std::to_string(EndStatus::ENDING_ONE));
    write("quit");
}
