#pragma once

#include <memory>
#include <string>

#include "common/BaseScene.h"
#include "common/DesktopKeys.h"

class AntenSprite;
class Main;

// The first screen: the building at night with its name and a blinking start label, the house
// app wall and option buttons (the normal page), and the option page with the two mute switches,
// the review, LINE friend and privacy links and the way back. Pages change behind a short fade
// to black. Starting leads to the select screen.
class TitleScene : public BaseScene {
public:
    static constexpr const char* CLASS_NAME = "TitleScene";
    static constexpr const char* SELECT_SCENE = "SelectScene";
    static constexpr const char* PRIVACY_PATH = "/app_p/privacy.html";

    // moveStat: the page being changed to.
    static constexpr int PAGE_NONE = 0;
    static constexpr int PAGE_NORMAL = 1;
    static constexpr int PAGE_OPTION = 2;
    // statChangeFlg: the page change.
    static constexpr int STAT_IDLE = 0;
    static constexpr int STAT_REQUESTED = 1;
    static constexpr int STAT_FADING = 2;
    static constexpr int STAT_FINISHED = 3;

    static constexpr double BLINK_STEP = 0.05;
    static constexpr double BLINK_LOW = 0.4;
    static constexpr double PARK = -3000;

    TitleScene();
    ~TitleScene() override;

    void _start() override;
    void play_loop() override;
    void _remove() override;

    int moveStat() const { return moveStat_; }
    int statChangeFlg() const { return statChangeFlg_; }
    int shownPage() const { return shownPage_; }

protected:
    void clickFlgChecker() override;

private:
    enum ClickCode {
        CLICK_FLG_TO_SELECT = 1,
        CLICK_FLG_JISHA,
        CLICK_FLG_REVIEW,
        CLICK_FLG_LINE_FRIEND,
        CLICK_FLG_PRIVACY
    };

    // The desktop's keys: Enter or Space presses the start label on the normal page, Escape
    // goes back from the option page.
    void keyStart();
    void keyBack();
    void registerControls();
    void showMuteSwitches();
    void requestPage(int page);
    void showPage(int page);
    void blink();
    void pageChangeStep();
    void switchInterstitialsOn();
    bool advertShowing() const;

    Main& root_;
    std::shared_ptr<rt::MovieClip> gamenNormal, gamenOption;
    std::shared_ptr<rt::MovieClip> toStart, dummyStart, jishaBtn, optBtn;
    std::shared_ptr<rt::MovieClip> toBack, bgmBtn, seBtn, toReview, toLineFriend, privacy;
    std::unique_ptr<AntenSprite> fade_;
    DesktopKeys keys_;
    int moveStat_ = PAGE_NONE;
    int statChangeFlg_ = STAT_IDLE;
    int shownPage_ = PAGE_NORMAL;
    double blinkStep_ = -BLINK_STEP;
    bool started_ = false;
};
