#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/scene/SceneAds.h"

namespace rt {
class DisplayObject;
}
class AD_NG;
class Ad;
class Appjisha;
class InterAdMC;
class Main;
class Zengamen;

// The one owner of the game's advertising: the banners, the block list, the pacing counters of
// the interstitials and the store-review gate; it suspends and resumes the game around a video.
// The rest of the game reaches it through SceneAds.
class AdManager : public SceneAds {
public:
    // `domain` is the application server's base address ("http://host:port").
    AdManager(Main& root, std::string domain, int appID, std::string appPrefix, std::string vNo);
    ~AdManager() override;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // The store-review gate: an acceptable ad page has loaded in this run.
    bool sinsaCheck() const override { return checkOKFlg == 1; }

    void useJishaZengamen(double alpha = 0.6) override;
    void useJishaWall(std::shared_ptr<rt::DisplayObject> haikei, std::shared_ptr<rt::DisplayObject> closeButton,
                      std::shared_ptr<rt::DisplayObject> title) override;
    bool _is_disp_jishaZengamen() const override;
    void _start_jishaZengamen() override;
    void _stop_jishaZengamen() override;
    bool _is_disp_jishaWall() const;
    void _start_jishaWall() override;
    void _stop_jishaWall() override;
    // What the house ads report when they close or fail; the root forwards its own to these.
    void call_zengamen_ok() {}
    void call_zengamen_ng() { _adActiveAll(); }
    void call_zengamen_stop(int) { _adActiveAll(); }
    void call_appJisha_stop(int) { _adActiveAll(); }

    // Makes the interstitial; its page is requested at once.
    void useInterAdMC() override;
    bool _is_disp_interAdMC() const override;
    bool _start_interAdMC() override;
    void _stop_interAdMC() override;

    Ad* addFotter() override;
    Ad* addHeader();
    Ad* addRectangle(int width = 600) override;
    Ad* addInFeed(int all_width = 420, int icon_width = 100, const std::string& bgcolor = "FFFFFF",
                  const std::string& textcolor = "000000");
    Ad* addNativeWide(int width = 150, const std::string& bgcolor = "000000", const std::string& textcolor = "FFFFFF");
    Ad* addIcon(int width = 100, const std::string& bgcolor = "000000");

    void _adChudanAll() override;
    void _adActiveAll() override;
    void _adStopAll() override;

    // Around a video play: the game is suspended and resumed through the two hooks, which are
    // the root's suspend handling unless a test puts its own in their place.
    void _videoStart() override;
    void _videoEnd() override;
    std::function<void()> chudanGame;
    std::function<void()> activeGame;

    // Whether a full-screen ad is shown over a banner of this kind (0 ordinary, 1 the
    // interstitial's own).
    bool fullScreenAdCovers(int shurui) const;

    // The address of one ad page: suffix such as "_fotter.php?app_id=", then the page's own keys.
    std::string pageUrl(const std::string& suffix, const std::string& ownKeys) const;

    std::string domain;
    int appID;
    std::string appPrefix;
    std::string vNo;
    int reload_sec = 60;
    std::unique_ptr<AD_NG> adNG;
    int checkOKFlg = 0;
    std::shared_ptr<Zengamen> jishaZengamen;
    std::shared_ptr<Appjisha> jishaWall;
    int zengamenCnt = 0;
    int useJishaZengamenFlg = 0;
    double jishaZengamenHaikei_alpha = 0;
    int useJishaWallFlg = 0;
    std::shared_ptr<rt::DisplayObject> wallhaikei, wallcolse_btn, walltitle;
    std::shared_ptr<InterAdMC> interAdMC;
    std::string ad_id;
    int airVer = 0;
    int useInterMovieFlg = 0;
    std::int64_t lastCMTime = 0;
    int dispSec = 30;
    int kirikaeCntNow = 0;
    int kirikaeCntMax = 5;
    bool sceneChangeOn = true;
    bool chudanFukkiOn = true;
    bool houchiOn = true;
    int houchiFPSCntMax = 0;
    int houchiFPSCntNow = 0;
    std::function<void()> callMovieInterFunctionCheck;
    std::function<void(bool)> callMovieInterFunctionStart;
    std::function<void()> callMovieInterFunctionEnd;
    int fukki_no_ad = 0;
    int auto_active_ng = 0;
    std::vector<std::unique_ptr<Ad>> adArr;

    void useInterMovie(std::function<void()> check, std::function<void(bool)> start,
                       std::function<void()> end) override;
    bool useInterMovie() const override { return useInterMovieFlg == 1; }
    void movieInterCheck() override;
    void movieInterStart(bool video) override;
    void movieInterEnd() override;

    // The interstitial's pacing and occasions; they wait for useInterAdMC.
    void setSceneChangeDispCnt(int count) override;
    void setSceneChangeDispSec(int seconds) override;
    void setHouchiDispSec(int seconds) override;
    void setSceneChangeOn(bool on) override;
    void setHouchiOn(bool on) override;
    void setChudanFukkiOn(bool on) override;
    bool getSceneChangeOn() const override { return sceneChangeOn; }
    bool getChudanFukkiOn() const override { return chudanFukkiOn; }
    void interAdCntAdd() override;
    void clear() override;
    std::shared_ptr<rt::DisplayObject> interAdMCView() const override;
    void interAdMCPageActive() override;

    // The counters as the shell reads them.
    int get_kirikaeCntNow() const override { return kirikaeCntNow; }
    int get_kirikaeCntMax() const override { return kirikaeCntMax; }
    int get_dispSec() const override { return dispSec; }
    std::int64_t get_lastCMTime() const override { return lastCMTime; }
    void setLastCMTime(std::int64_t unixSeconds) override { lastCMTime = unixSeconds; }
    int get_zengamenCnt() const override { return zengamenCnt; }
    void setZengamenCnt(int count) override { zengamenCnt = count; }
    int get_fukki_no_ad() const override { return fukki_no_ad; }
    void setFukki_no_ad(int flag) override { fukki_no_ad = flag; }
    int get_auto_active_ng() const override { return auto_active_ng; }
    void adNGFukki() override;
    void setAd_id(const std::string& id) override { ad_id = id; }

    // The runtime's version number: the last "/"-separated part of the descriptor's namespace.
    static int readAirVer(const std::string& descriptor);

private:
    void makeJishaZengamen();
    void discardJishaWall();
    Ad* add(const std::string& suffix, const std::string& ownKeys, int width, int height);

    Main& root_;
};
