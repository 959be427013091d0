/*
 * Keeps a scene's progress in plain numbers: one for the view, one for the selection state, and
 * others for stage, floor and room. The overrides are the entry points BaseScene knows, and the
 * private members divide their work into steps. Views, popups and the fade are held through smart
 * pointers, while the accessors give other classes plain references or numbers to read.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "common/BaseScene.h"
#include "common/DesktopKeys.h"
#include "Popup/TimelinePopup.h"

// Forward declarations are enough here because the members are only pointers and references; a
// source that calls into one of these types must include its full header.
class AntenSprite;
class Commentary;
class EndPop;
class EriaScroll;
class KeyWordComment;
class KeyWordList;
class LineAtPop;
class Main;
class ReviewPop;
class StageDoors;
namespace Select {
class Header;
}
namespace rt {
class TextField;
}

// The screen between the title and the rooms: the building with its doors, a room's question
// plates, the keyword list and a keyword's commentary, switched behind a short fade to black.
// After a cleared room it closes the door just left with its clear mark and brightens the door
// just opened; it offers the ending once every question is solved.
class SelectScene : public BaseScene {
public:
    static constexpr const char* CLASS_NAME = "SelectScene";
    static constexpr const char* GAME_SCENE = "GameScene";
    static constexpr const char* ENDING_SCENE = "EndingScene";
    static constexpr const char* TITLE_SCENE = "TitleScene";

    // View numbers, as kept in scrollStat_. They are not consecutive (3 and 4 are free), so don't
    // use them as an index or step through them by adding one.
    static constexpr int SCROLL_STAGE_WAIT = 1;
    static constexpr int SCROLL_ERIA_WAIT = 2;
    static constexpr int SCROLL_KEYWORD_WAIT = 5;
    static constexpr int SCROLL_COMMENTARY = 6;

    static constexpr int SELECT_STAT_IDLE = 0;
    static constexpr int SELECT_STAT_NORMAL = 1;
    static constexpr int SELECT_STAT_AUTO_NEXT = 2;

    // Click codes must stay distinct within the scene, since a single number tells the requests
    // apart. 0 is not among them, and 2, 5 and 7 are unassigned.
    static constexpr int CLICK_FLG_TO_BACK = 1;
    static constexpr int CLICK_FLG_TO_START = 3;
    static constexpr int CLICK_FLG_TO_ERIA_SELECT_GO = 4;
    static constexpr int CLICK_FLG_TO_KEY_WORD_LIST = 6;
    static constexpr int CLICK_FLG_TO_COMMENTARY_POP = 8;
    static constexpr int CLICK_FLG_TO_REVIEW_POP = 9;
    static constexpr int CLICK_FLG_TO_LINE_AT = 10;
    static constexpr int CLICK_FLG_TO_ENDING = 11;
    static constexpr int CLICK_FLG_TO_KEYWORD_COMMENT = 12;

    static constexpr int POP_TO_REVIEW = 1;
    static constexpr int POP_TO_LINEAT = 2;
    static constexpr int POP_TO_ENDINGGO = 3;
    static constexpr int POP_TO_KEYWORD_COMMENT = 4;

    static constexpr int DOOR_CLOSE_ACTION_WAIT = 12;
    static constexpr int DOOR_OPEN_ACTION_WAIT = 72;
    static constexpr int DOOR_OPEN_ACTION_WAIT_OK_OPEN = 48;
    // Unsigned like pressMs_, so subtract the earlier time from the later: 1150 - 1000 gives 150,
    // below this limit, while the reverse wraps round to a huge number.
    static constexpr std::uint64_t CANCEL_TIME = 200;
    static constexpr double mouseMoveMax = 10;
    static constexpr double METER_GROW_WITHOUT_BANNER = 100;

    SelectScene();
    // Must be defined in a source that sees the whole of AntenSprite, because destroying the
    // unique_ptr fade_ needs the complete type.
    ~SelectScene() override;

    void _start() override;
    void play_loop() override;
    void _remove() override;

    int scrollStat() const { return scrollStat_; }
    int selectStat() const { return selectStat_; }
    int selectStageNo() const { return selectStageNo_; }
    int openPopNo() const { return currentPopNo; }
    // These accessors dereference without a check, so the pointer must be set before the call. The
    // reference does not keep its object alive, and a const scene still gives out a view that can
    // be changed.
    StageDoors& stageDoors() const { return *stageDoors_; }
    EriaScroll& eriaScroll() const { return *eriaScroll_; }
    KeyWordList& keyWordList() const { return *keyWordList_; }
    Commentary& commentary() const { return *commentary_; }
    Select::Header& header() const { return *header_; }

protected:
    void clickFlgChecker() override;
    void popupOpenFunc() override;
    void _popup_loop() override;

private:
    void stopBanners() const;
    TimelinePopup* openPopup() const override;
    void onKey(std::string_view key);
    std::shared_ptr<rt::DisplayObject> backButton() const;
    void fitToDisplay();
    void keywordMarkSet();
    void registerControls();
    void doorSequenceStep();
    void autoNextStep();
    void viewStep();
    void request(int code, bool withSound = true);
    void pressAt(const rt::Event& e);
    bool isTap(const rt::Event& e) const;
    void doorReleased(rt::Event& e);
    void wordReleased(rt::Event& e);
    void toEndingDirect();
    void showBgmNo();
    bool enterRoomWhenInPlace();
    void antenSet(int view, int wait);
    void fadeStep();
    void showView(int view);
    void changeTo(const char* scene, bool interAd);
    void restoreSelectStat();
    // Only declared here: the template's body must be visible wherever it is called, and P is
    // deduced from the shared_ptr passed in.
    template <class P>
    void raise(const std::shared_ptr<P>& pop, int number, const char* name);

    // A reference is bound once in the constructor and cannot be reseated, so Main has to outlive
    // the scene.
    Main& root_;
    std::shared_ptr<Select::Header> header_;
    std::shared_ptr<StageDoors> stageDoors_;
    std::shared_ptr<EriaScroll> eriaScroll_;
    std::shared_ptr<KeyWordList> keyWordList_;
    std::shared_ptr<Commentary> commentary_;
    std::shared_ptr<rt::MovieClip> changeBGM_;
    std::shared_ptr<rt::TextField> bgmNo_;
    std::unique_ptr<AntenSprite> fade_;
    // Escape presses the open popup's way out or the back button; Up and Down the page buttons.
    DesktopKeys keys_;
    // Without an initialiser a shared_ptr starts empty, so test these before use. Members are
    // destroyed in reverse order of declaration: the popups go first, then keys_, then fade_.
    std::shared_ptr<ReviewPop> reviewPop_;
    std::shared_ptr<LineAtPop> lineAtPop_;
    std::shared_ptr<EndPop> endPop_;
    std::shared_ptr<KeyWordComment> keyWordComment_;

    int scrollStat_ = SCROLL_STAGE_WAIT;
    int selectStat_ = SELECT_STAT_IDLE;
    int specialPopTmpStat_ = SELECT_STAT_IDLE;
    int selectStageNo_ = 0;
    int openClearToDoorNo_ = 0;
    int backInFloor_ = 0;
    int backInRoomNo_ = 0;
    int backInStageCloseCnt_ = 0;
    int nextStageCnt_ = 0;
    bool newGoalFlg_ = false;
    int selectPlate_ = 0;
    int doorFloor_ = 0;
    int doorRoom_ = 0;
    double pressY_ = 0;
    std::uint64_t pressMs_ = 0;
    // Starts at 0, which matches none of the SCROLL_ numbers and so cannot be mistaken for a view.
    int pendingView_ = 0;
    int fadeWait_ = 0;
    bool fadeRunning_ = false;
};
