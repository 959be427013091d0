#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// the interstitials and the store-review gate; it suspends and resumes the ads around a video.
class AdManager {
public:
    AdManager(Main& root, std::string domain, int appID, std::string appPrefix, std::string vNo);
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // The store-review gate: an acceptable ad page has loaded in this run.
    bool sinsaCheck() const { return checkOKFlg == 1; }

    void useJishaZengamen(double alpha = 0.6);
    void useJishaWall(std::shared_ptr<rt::DisplayObject> haikei, std::shared_ptr<rt::DisplayObject> closeButton,
                      std::shared_ptr<rt::DisplayObject> title);
    bool _is_disp_jishaZengamen() const;
    void _start_jishaZengamen();
    void _stop_jishaZengamen();
    bool _is_disp_jishaWall() const;
    void _start_jishaWall();
    void _stop_jishaWall();
    // What the house ads report when they close or fail; the root forwards its own to these.
    void call_zengamen_ok() {}
    void call_zengamen_ng() { _adActiveAll(); }
    void call_zengamen_stop(int) { _adActiveAll(); }
    void call_appJisha_stop(int) { _adActiveAll(); }

    // Makes the interstitial; its page is requested at once.
    void useInterAdMC();
    bool _is_disp_interAdMC() const;
    bool _start_interAdMC();
    void _stop_interAdMC();

    Ad* addFotter();
    Ad* addHeader();
    Ad* addRectangle(int width = 600);
    Ad* addInFeed(int all_width = 420, int icon_width = 100, const std::string& bgcolor = "FFFFFF",
                  const std::string& textcolor = "000000");
    Ad* addNativeWide(int width = 150, const std::string& bgcolor = "000000", const std::string& textcolor = "FFFFFF");
    Ad* addIcon(int width = 100, const std::string& bgcolor = "000000");

    void _adChudanAll();
    void _adActiveAll();
    void _adStopAll();

    // Around a video play. The game's suspend and resume (the root's suspend handling) are
    // reached through the two hooks; without them only the ads are suspended and resumed.
    void _videoStart();
    void _videoEnd();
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
    std::function<bool()> callMovieInterFunctionCheck;
    std::function<void(bool)> callMovieInterFunctionStart;
    std::function<void()> callMovieInterFunctionEnd;
    int fukki_no_ad = 0;
    int auto_active_ng = 0;
    std::vector<std::unique_ptr<Ad>> adArr;

    void useInterMovie(std::function<bool()> check, std::function<void(bool)> start, std::function<void()> end);

    // The runtime's version number: the last "/"-separated part of the descriptor's namespace.
    static int readAirVer(const std::string& descriptor);

private:
    void makeJishaZengamen();
    void discardJishaWall();
    Ad* add(const std::string& suffix, const std::string& ownKeys, int width, int height);

    Main& root_;
};
