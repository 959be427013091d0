#include "system/ads/AdManager.h"

#include "Appjisha.h"
#include "Main.h"
#include "Zengamen.h"
#include "common/AdAppJisha.h"
#include "lib/InterAdMC.h"
#include "platform/Services.h"
#include "system/ads/AD_NG.h"
#include "system/ads/Ad.h"
#include "system/scene/MainShori.h"

AdManager::AdManager(Main& root, std::string domain_, int appID_, std::string appPrefix_, std::string vNo_)
    : domain(std::move(domain_)), appID(appID_), appPrefix(std::move(appPrefix_)), vNo(std::move(vNo_)), root_(root) {
    lastCMTime = root_.services().clock.unixSeconds();
    chudanGame = [&root] {
        if (root.mainShori) root.mainShori->_chudan();
    };
    activeGame = [&root] {
        if (root.mainShori) root.mainShori->_active();
    };
    adNG = std::make_unique<AD_NG>(domain, root_);
    airVer = readAirVer(root_.services().device.packagingDescriptor);
}

AdManager::~AdManager() {
    if (interAdMC && interAdMC->parent()) interAdMC->parent()->removeChild(interAdMC.get());
    if (jishaZengamen) jishaZengamen->_remove();
    if (jishaWall) jishaWall->_remove();
}

void AdManager::useJishaZengamen(double alpha) {
    useJishaZengamenFlg = 1;
    jishaZengamenHaikei_alpha = alpha;
    makeJishaZengamen();
}

void AdManager::makeJishaZengamen() {
    jishaZengamen = Zengamen::create(root_, *this, domain, appID, vNo, 1);
    jishaZengamen->set_alpha(jishaZengamenHaikei_alpha);
}

void AdManager::useJishaWall(std::shared_ptr<rt::DisplayObject> haikei, std::shared_ptr<rt::DisplayObject> closeButton,
                             std::shared_ptr<rt::DisplayObject> title) {
    useJishaWallFlg = 1;
    wallhaikei = std::move(haikei);
    wallcolse_btn = std::move(closeButton);
    walltitle = std::move(title);
}

bool AdManager::_is_disp_jishaZengamen() const { return jishaZengamen && jishaZengamen->shown(); }

void AdManager::_start_jishaZengamen() {
    if (useJishaZengamenFlg != 1) return;
    if (!jishaZengamen) makeJishaZengamen();
    ++zengamenCnt;
    jishaZengamen->_start();
    _stop_interAdMC();
    _stop_jishaWall();
    _adChudanAll();
}

void AdManager::_stop_jishaZengamen() {
    if (!jishaZengamen) return;
    auto panel = std::move(jishaZengamen);
    if (panel->shown()) panel->call_zengamen_stop(0);
    if (panel->parent()) panel->parent()->removeChild(panel.get());
    panel->_remove();
}

bool AdManager::_is_disp_jishaWall() const { return jishaWall && jishaWall->shown(); }

void AdManager::_start_jishaWall() {
    if (useJishaWallFlg != 1) return;
    if (!jishaWall)
        jishaWall = Appjisha::create(root_, *this, domain, appID, vNo, 0, wallhaikei, wallcolse_btn, walltitle);
    jishaWall->_start();
    _stop_interAdMC();
    _stop_jishaZengamen();
    _adChudanAll();
}

void AdManager::_stop_jishaWall() {
    if (_is_disp_jishaWall()) jishaWall->call_stop(0);
}

void AdManager::discardJishaWall() {
    if (!jishaWall) return;
    auto wall = std::move(jishaWall);
    wall->_remove();
    wall->adZengamen->_deleteWebView();
}

int AdManager::readAirVer(const std::string& descriptor) {
    const std::size_t tag = descriptor.find("<application");
    if (tag == std::string::npos) return 0;
    const std::size_t end = descriptor.find('>', tag);
    const std::size_t attribute = descriptor.find("xmlns=\"", tag);
    if (attribute == std::string::npos || attribute > end) return 0;
    const std::size_t start = attribute + 7;
    const std::size_t close = descriptor.find('"', start);
    if (close == std::string::npos) return 0;
    const std::string ns = descriptor.substr(start, close - start);
    const std::string last = ns.substr(ns.rfind('/') + 1);
    try {
        // "32.0" reads as 32, as an integer conversion of the text would.
        return std::stoi(last);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string AdManager::pageUrl(const std::string& suffix, const std::string& ownKeys) const {
    return domain + "/ad/" + appPrefix + "/" + appPrefix + suffix + std::to_string(appID) +
           "&s_h=" + std::to_string(Main::stageHeight) + "&s_w=" + std::to_string(Main::stageWidth) +
           "&d_h=" + std::to_string(root_.displaynHeight) + "&d_w=" + std::to_string(root_.displayWidth) + ownKeys +
           "&v_no=" + vNo + "&airVer=" + std::to_string(airVer);
}

Ad* AdManager::add(const std::string& suffix, const std::string& ownKeys, int width, int height) {
    adArr.push_back(std::make_unique<Ad>(root_, *this, pageUrl(suffix, ownKeys), reload_sec, width, height));
    return adArr.back().get();
}

Ad* AdManager::addFotter() {
    Ad* ad = add("_fotter.php?app_id=", "", root_.displayWidth, 100);
    ad->_setOnlyDisplayFotter();
    return ad;
}

Ad* AdManager::addHeader() {
    Ad* ad = add("_header.php?app_id=", "", root_.displayWidth, 100);
    ad->_setOnlyDisplayHeader();
    return ad;
}

Ad* AdManager::addRectangle(int width) {
    Ad* ad = add("_600_500.php?app_id=", "&width=" + std::to_string(width), width, 500 * width / 600);
    ad->_set_position_old(-1000, -1000, ad->url_width, ad->url_height);
    return ad;
}

Ad* AdManager::addInFeed(int all_width, int icon_width, const std::string& bgcolor, const std::string& textcolor) {
    Ad* ad = add("_feed.php?app_id=",
                 "&icon_width=" + std::to_string(icon_width) + "&all_width=" + std::to_string(all_width) +
                     "&bgcolor=" + bgcolor + "&textcolor=" + textcolor,
                 all_width, icon_width);
    ad->_set_position_old(-1000, -1000, ad->url_width, ad->url_height);
    return ad;
}

Ad* AdManager::addNativeWide(int width, const std::string& bgcolor, const std::string& textcolor) {
    Ad* ad = add(
        "_300_180.php?app_id=", "&width=" + std::to_string(width) + "&bgcolor=" + bgcolor + "&textcolor=" + textcolor,
        width, 90 * width / 150);
    ad->_set_position_old(-1000, -1000, ad->url_width, ad->url_height);
    return ad;
}

Ad* AdManager::addIcon(int width, const std::string& bgcolor) {
    Ad* ad = add("_icon.php?app_id=", "&width=" + std::to_string(width) + "&bgcolor=" + bgcolor + "&icon_no=1", width,
                 width);
    ad->_set_position_old(-1000, -1000, ad->url_width, ad->url_height);
    return ad;
}

void AdManager::_adChudanAll() {
    for (auto& ad : adArr) ad->_chudan();
}

void AdManager::_adActiveAll() {
    for (auto& ad : adArr) ad->_onActive();
}

void AdManager::_adStopAll() {
    for (auto& ad : adArr) ad->_stop();
}

void AdManager::useInterMovie(std::function<void()> check, std::function<void(bool)> start, std::function<void()> end) {
    useInterMovieFlg = 1;
    callMovieInterFunctionCheck = std::move(check);
    callMovieInterFunctionStart = std::move(start);
    callMovieInterFunctionEnd = std::move(end);
}

void AdManager::movieInterCheck() {
    if (callMovieInterFunctionCheck) callMovieInterFunctionCheck();
}

void AdManager::movieInterStart(bool video) {
    if (callMovieInterFunctionStart) callMovieInterFunctionStart(video);
}

void AdManager::movieInterEnd() {
    if (callMovieInterFunctionEnd) callMovieInterFunctionEnd();
}

void AdManager::setSceneChangeDispCnt(int count) {
    if (interAdMC) interAdMC->setSceneChangeDispCnt(count);
}

void AdManager::setSceneChangeDispSec(int seconds) {
    if (interAdMC) interAdMC->setSceneChangeDispSec(seconds);
}

void AdManager::setHouchiDispSec(int seconds) {
    if (interAdMC) interAdMC->setHouchiDispSec(seconds);
}

void AdManager::setSceneChangeOn(bool on) {
    if (interAdMC) interAdMC->setSceneChangeOn(on);
}

void AdManager::setHouchiOn(bool on) {
    if (interAdMC) interAdMC->setHouchiOn(on);
}

void AdManager::setChudanFukkiOn(bool on) {
    if (interAdMC) interAdMC->setChudanFukkiOn(on);
}

void AdManager::interAdCntAdd() {
    if (interAdMC) interAdMC->interAdCntAdd();
}

void AdManager::clear() {
    if (interAdMC) interAdMC->clear();
}

std::shared_ptr<rt::DisplayObject> AdManager::interAdMCView() const { return interAdMC; }

void AdManager::interAdMCPageActive() {
    if (interAdMC) interAdMC->ad->_onActive();
}

void AdManager::adNGFukki() { adNG->_fukki(); }

void AdManager::useInterAdMC() {
    interAdMC = InterAdMC::create(root_, *this, pageUrl("_600_500.php?app_id=", "&width=600"), 60);
}

bool AdManager::_is_disp_interAdMC() const { return interAdMC && interAdMC->dispFlg == 1; }

bool AdManager::_start_interAdMC() {
    if (!interAdMC) return false;
    const bool started = interAdMC->_start();
    if (started) {
        _stop_jishaWall();
        _stop_jishaZengamen();
    }
    return started;
}

void AdManager::_stop_interAdMC() {
    if (_is_disp_interAdMC()) interAdMC->_stop();
}

bool AdManager::fullScreenAdCovers(int shurui) const {
    return _is_disp_jishaZengamen() || _is_disp_jishaWall() || (shurui == 0 && _is_disp_interAdMC());
}

void AdManager::_videoStart() {
    fukki_no_ad = 1;
    auto_active_ng = 1;
    chudanGame();
    if (interAdMC) interAdMC->ad->_chudan();
    _stop_jishaWall();
    discardJishaWall();
    _stop_jishaZengamen();
}

void AdManager::_videoEnd() {
    auto_active_ng = 0;
    activeGame();
}
