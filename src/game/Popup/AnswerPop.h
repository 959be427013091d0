#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Popup/BasePopup.h"
#include "Popup/ScrollMarker.h"

namespace rt {
class BitmapData;
class TextField;
}  // namespace rt

class LineAtPop;
class SharePop;

// The result of a question on the game screen: on a correct answer the picture of the answer
// spot, the answer story, a correct mark and the keywords won; on a miss the miss text and a
// cross. Its result animation is stepped by the owner's calls of play_loop_flg; its buttons end
// it by telling the owner which one was pressed (closeFlg), or open the share popup. It places
// the rectangle banner over its slot while the store-review gate is open.
class AnswerPop : public BasePopup {
public:
    static constexpr int CLOSE_FLG_RETRY = 1;
    static constexpr int CLOSE_FLG_NEXT = 2;
    static constexpr int CLOSE_FLG_SELECT = 3;

    static constexpr int ON_POP_TO_NONE = 0;
    static constexpr int ON_POP_TO_SHARE = 1;
    static constexpr int ON_POP_TO_LINE_FRIENDS = 2;

    // Frames of the result animation the popup reacts to.
    static constexpr const char* LABEL_TEXT_RELOAD = "textReload";
    static constexpr const char* LABEL_CHECK_FRAME2 = "checkFrame2";
    static constexpr const char* LABEL_CHECK_FRAME = "checkFrame";
    // Frames from the end of the animation to the keyword buttons' fading in.
    static constexpr int WORD_DISP_FRAMES = 24;
    static constexpr double BUTTON_FADE_STEP = 0.1;

    AnswerPop();
    ~AnswerPop() override;

    // answerBitmapD: the picture of the answer spot taken from the room.
    void _set(CloseFunc getCloseFunc, bool _collectFlg, std::shared_ptr<rt::BitmapData> answerBitmapD);
    // No further question follows in this room (a clear that opened the next room).
    void notNextSet();
    // The clear finished the last room.
    void maxStageSet();
    // One or two keyword numbers; _newGetFlg when one of them was not held before.
    void wordGet(bool _newGetFlg, const std::vector<int>& _wordNos);
    int play_loop_flg();
    // Takes the share and LINE popups' dimmers away with its own.
    void _remove() override;

    bool collectFlg = false;
    std::string answerComment;
    int closeFlg = 0;
    int onPopStat = ON_POP_TO_NONE;
    std::shared_ptr<SharePop> sharePop;
    std::shared_ptr<LineAtPop> lineAtPop;
    bool notNextFlg = false;
    int wordGetAnimeFlg = 0;
    int wordDispCnt = 0;
    int wordNo = 0;
    int wordNoSub = 0;
    bool isWordSubFlg = false;
    bool wordNewFlg = false;
    std::shared_ptr<rt::MovieClip> inText;
    ScrollMarker scroll;
    bool scrollInitFlg = false;

protected:
    void _toClose(rt::Event&) override;

private:
    struct Plate {
        std::shared_ptr<rt::MovieClip> clip;
        std::shared_ptr<rt::MovieClip> newMark;
    };

    void freshLayout();
    void findAnimParts();
    void showPicture(const std::shared_ptr<rt::BitmapData>& picture);
    void showPlate(Plate& plate, int keyword, bool twoKeywords);
    void reactToLabel(const std::string& label);
    void stepKeywordPhases();
    void wireButtons();
    void setButtonsAlpha(double alpha);
    void startRectangleAd();
    void toShare(rt::Event&);
    void openShare();
    void openLineat();
    void shareClosed();
    void lineClosed();
    std::shared_ptr<rt::MovieClip> button(const char* name) const;

    std::shared_ptr<rt::MovieClip> layout_;  // clearMC or missMC
    std::shared_ptr<rt::MovieClip> anim_;
    std::shared_ptr<rt::MovieClip> mark_;  // maru or batsu
    std::array<Plate, 2> plates_;
    bool hasAdSlot_ = false;
    double buttonsAlpha_ = 1;
};
