#pragma once

// What the title screen asks of the ad manager beyond what the shell asks (SceneAds): switching
// the interstitial's occasions on after the first start, and opening the house adverts. The ad
// manager implements both; the title finds this side of it by a cast and does without when the
// ad manager lacks it.
class TitleAdverts {
public:
    virtual ~TitleAdverts() = default;

    // The interstitial's occasions: a scene change, a long idle, the return from a suspend.
    virtual void setSceneChangeOn(bool on) = 0;
    virtual void setHouchiOn(bool on) = 0;
    virtual void setChudanFukkiOn(bool on) = 0;

    // The full-screen house ad (it raises zengamenCnt) and the house app wall.
    virtual void _start_jishaZengamen() = 0;
    virtual void _start_jishaWall() = 0;
};
