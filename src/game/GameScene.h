#pragma once

#include <memory>

#include "Popup/BasePopup.h"
#include "common/BaseScene.h"
#include "runtime/Geometry.h"

class AnswerPop;
class Header;
class HintPop;
class Main;
class QuistionPop;
class StageControll;
class StartAnim;
namespace rt {
class TextField;
}

// Where a question is played: the room picture under the header, the question in a popup, a tap
// mark dragged over the picture and confirmed with the answer button (or the zoom button where
// the picture has a closer view), the verdict 36 frames later in the answer popup, progress
// saved on a correct answer. One scene plays one question; the next question and a retry are
// fresh scenes. On the desktop the arrow keys move the mark, Enter or Space presses the answer
// button and Escape closes the question or hint popup or leaves the room.
class GameScene : public BaseScene {
public:
    static constexpr int STAT_BEGGIN = 1;
    static constexpr int STAT_PLAYING = 2;

    static constexpr int CLICK_FLG_TO_BACK = 1;
    static constexpr int CLICK_FLG_QUESTION = 2;
    static constexpr int CLICK_FLG_HINT = 3;
    static constexpr int CLICK_FLG_ANSWER = 4;

    static constexpr int POP_NO_QUESTION = 1;
    static constexpr int POP_NO_HINT = 2;
    static constexpr int POP_NO_ANSWER = 3;

    static constexpr int TAP_MARK_NORMAL = 1;
    static constexpr int TAP_MARK_ZOOM = 2;
    static constexpr int TAP_MARK_ANSWERED = 3;
    static constexpr int TENMETSU_STOP = 1;
    static constexpr int TENMETSU_BLINK = 2;
    static constexpr int ANSWER_BUTTON_ANSWER = 1;
    static constexpr int ANSWER_BUTTON_ZOOM = 2;

    static constexpr int GAP_MARGIN = 10;
    static constexpr double KEY_STEP = 8;
    static constexpr double KEY_STEP_SHIFT = 32;

    static constexpr const char* SCENE_NAME = "GameScene";
    static constexpr const char* SELECT_SCENE_NAME = "SelectScene";

    GameScene();
    ~GameScene() override;

    void _start() override;
    void play_loop() override;
    BasePopup* openPopup() const override;
    void _remove() override;

    // Whether the point (stage coordinates) of the mark lies in the zone, edges included.
    static bool colRecTap(const rt::Point& mark, const rt::DisplayObject& zone);
    // The same for the zoom zone, whose half sizes are not cut to whole numbers.
    static bool isInZoomZone(const rt::Point& mark, const rt::DisplayObject& zone);

    int currentStageNo = 0;
    int playStat = STAT_PLAYING;
    int tapLeft = 0;
    int tapRight = 0;
    int tapTop = 0;
    int tapBottom = 0;
    bool zoomFlg = false;
    bool collectFlg = false;
    bool answerWaitFlg = false;
    int answerWaitCnt = 0;
    bool nextStageIDFlg = false;

    std::shared_ptr<StartAnim> startAnimation;
    std::shared_ptr<StageControll> stageBase;
    std::shared_ptr<rt::MovieClip> toTapStage;
    std::shared_ptr<rt::MovieClip> tapMark;
    std::shared_ptr<rt::MovieClip> tapTenmetsu;
    std::shared_ptr<rt::MovieClip> toAnswer;
    std::shared_ptr<Header> header;
    std::shared_ptr<rt::MovieClip> changeBGM;
    std::shared_ptr<rt::TextField> bgmNo;
    std::shared_ptr<QuistionPop> quistionPop;
    std::shared_ptr<HintPop> hintPop;
    std::shared_ptr<AnswerPop> answerPop;

protected:
    void clickFlgChecker() override;
    void popupOpenFunc() override;
    void popupCloseFunc() override;
    void _popup_loop() override;

private:
    void saveEntered();
    void gameScaleChanger();
    void _initialize();
    void registerControls();

    void tapDown(rt::Event& e);
    void tapMove(rt::Event& e);
    void tapUp(rt::Event& e);
    void releaseAt(const rt::Point& stagePoint);
    void placeMark(const rt::Point& stagePoint);
    rt::Point markPoint() const;
    bool checkZoomZone() const;
    void showZoomState(bool inZoomZone);

    void confirmSpot();
    void startZoom();
    bool judge();

    void openAnswerPop();
    bool saveCorrectAnswer();
    void answerClosed();
    void dropPopup(std::shared_ptr<BasePopup> popup);
    BasePopup::CloseFunc closeFunc();

    void onKey(rt::Event& e);
    bool keyMovesMark() const;
    std::shared_ptr<rt::DisplayObject> backButton() const;

    void toGameScene() const;
    void toSelectScene() const;
    void checkInterMovie(int times) const;

    Main& root() const;

    rt::ListenerId keyListener_ = 0;
};
