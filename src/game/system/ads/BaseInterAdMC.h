#pragma once

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "runtime/MovieClip.h"

class Ad;
class AdManager;
class Main;

// The interstitial's behaviour: a full-screen panel over the game holding one ad page with a
// close button, shown at scene changes, on resume, and after the player has been idle. The
// pacing counters it reads and resets live in the ad manager.
class BaseInterAdMC : public rt::MovieClip {
public:
    BaseInterAdMC(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager, std::string url);
    ~BaseInterAdMC() override;

    bool _start();
    bool _start_houchi();
    void _tap();
    void _stop();
    void _stop_and_ad_active();
    void clear();
    void interAdCntAdd();
    bool is_ad_conmplete() const;

    void setSceneChangeOn(bool on);
    bool getSceneChangeOn() const;
    void setHouchiOn(bool on);
    bool getHouchiOn() const;
    void setChudanFukkiOn(bool on);
    bool getChudanFukkiOn() const;
    void setSceneChangeDispCnt(int count);
    void setSceneChangeDispSec(int seconds);
    void setHouchiDispSec(int seconds);

    std::unique_ptr<Ad> ad;
    std::shared_ptr<rt::DisplayObject> ad_dummyddd;
    std::shared_ptr<rt::DisplayObject> close_btn_dd;
    int dispFlg = 0;
    int houtiDisp = 0;
    int change_flg = 1;
    std::string url;

protected:
    // Builds the banner over the placeholder, puts the panel on the root and starts the idle
    // watch. Called once the panel is owned (it adds itself to the root).
    void _ini(std::shared_ptr<rt::DisplayObject> placeholder, std::shared_ptr<rt::DisplayObject> closeButton);
    // The look of each kind of showing (the drawn panel picks its frame).
    virtual void showOrdinary() {}
    virtual void showIdle() {}

private:
    void houchiLoop();
    void resetIdleCount();
    void coverTheGame();
    void show();

    Main& root_;
    AdManager& adManager_;
    platform::ListenerId frameListener_ = 0;
};
