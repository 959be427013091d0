#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class DisplayObject;
}
class Ad;

// What the game (the root, the scene controller, the suspend handling, the screens, the popups
// and the video mediation) asks of the ad manager. AdManager implements it; without one the game
// runs every change and every resume with no advert at all.
class SceneAds {
public:
    virtual ~SceneAds() = default;

    // Set-up by the root at start-up, in this order: the full-screen house ad with its backdrop
    // opacity, the house app wall with its backdrop, close button and title pictures, the
    // interstitial, the three pacing hooks of interstitial videos, the interstitial's pacing
    // (scene changes, seconds between adverts, idle seconds) and its three occasions; then the
    // banners, each made once.
    virtual void useJishaZengamen(double alpha) = 0;
    virtual void useJishaWall(std::shared_ptr<rt::DisplayObject> haikei, std::shared_ptr<rt::DisplayObject> closeButton,
                              std::shared_ptr<rt::DisplayObject> title) = 0;
    virtual void useInterAdMC() = 0;
    virtual void useInterMovie(std::function<void()> check, std::function<void(bool)> start,
                               std::function<void()> end) = 0;
    virtual void setSceneChangeDispCnt(int count) = 0;
    virtual void setSceneChangeDispSec(int seconds) = 0;
    virtual void setHouchiDispSec(int seconds) = 0;
    virtual void setSceneChangeOn(bool on) = 0;
    virtual void setHouchiOn(bool on) = 0;
    // The interstitial's occasions: a scene change, a long idle, the return from a suspend.
    virtual void setChudanFukkiOn(bool on) = 0;
    // The footer banner and the rectangle banner of the given width; the manager owns them.
    virtual Ad* addFotter() = 0;
    virtual Ad* addRectangle(int width) = 0;

    // The store-review gate: an acceptable ad page has loaded in this run.
    virtual bool sinsaCheck() const = 0;

    // The interstitial's occasions.
    virtual bool getSceneChangeOn() const = 0;
    virtual bool getChudanFukkiOn() const = 0;

    // Pacing counters (lastCMTime in whole seconds of Unix time).
    virtual void interAdCntAdd() = 0;
    virtual int get_kirikaeCntNow() const = 0;
    virtual int get_kirikaeCntMax() const = 0;
    virtual int get_dispSec() const = 0;
    virtual std::int64_t get_lastCMTime() const = 0;
    virtual void setLastCMTime(std::int64_t unixSeconds) = 0;
    // kirikaeCntNow 0, lastCMTime now, houchiFPSCntNow 0: what every shown advert does.
    virtual void clear() = 0;

    // Interstitial videos take the place of the web interstitial where possible.
    virtual bool useInterMovie() const = 0;
    // The root's three pacing hooks, as handed over at start-up; each does nothing when unset.
    virtual void movieInterCheck() = 0;
    virtual void movieInterStart(bool video) = 0;
    virtual void movieInterEnd() = 0;

    // The interstitial panel.
    virtual bool _is_disp_interAdMC() const = 0;
    virtual bool _start_interAdMC() = 0;
    virtual void _stop_interAdMC() = 0;
    // The panel as it lies on the root, so that the controller can keep it above the transition.
    virtual std::shared_ptr<rt::DisplayObject> interAdMCView() const = 0;
    // Re-activates the interstitial's own page (`_onActive` of its banner).
    virtual void interAdMCPageActive() = 0;

    // The full-screen house ad (its start raises zengamenCnt) and the house app wall.
    virtual bool _is_disp_jishaZengamen() const = 0;
    virtual void _start_jishaZengamen() = 0;
    virtual void _start_jishaWall() = 0;
    virtual void _stop_jishaZengamen() = 0;
    virtual void _stop_jishaWall() = 0;
    virtual int get_zengamenCnt() const = 0;
    virtual void setZengamenCnt(int count) = 0;

    // Every banner.
    virtual void _adChudanAll() = 0;
    virtual void _adActiveAll() = 0;
    virtual void _adStopAll() = 0;

    // The resume rules around a video play.
    virtual int get_fukki_no_ad() const = 0;
    virtual void setFukki_no_ad(int flag) = 0;
    virtual int get_auto_active_ng() const = 0;
    // The ad block list fetcher resumes (`_fukki` of `adNG`).
    virtual void adNGFukki() = 0;
    // A video advert starts and ends: the game is suspended for it and resumed after it.
    virtual void _videoStart() = 0;
    virtual void _videoEnd() = 0;

    // The device's advertising id, set when the first scene is created.
    virtual void setAd_id(const std::string& id) = 0;
};
