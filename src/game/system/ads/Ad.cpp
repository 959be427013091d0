/*
 * Loads an ad page in a web view and decides from a few flags whether it is on screen or parked
 * outside it. ngFlg is 99 before a first load or after the view ended, 1 after a failure and 0
 * otherwise; compFlg is 1 once a page was accepted. _start marks the ad as wanted, _reload loads,
 * and onComplete or onError judges the result. _chudan and _onActive suspend and resume, and the
 * timer drives retries and periodic reloads.
 */
#include "system/ads/Ad.h"

#include <cmath>
#include <stdexcept>

#include "Main.h"
#include "common/MyUtil.h"
#include "platform/Services.h"
#include "system/ads/AdPageRule.h"
#include "runtime/DisplayObject.h"
#include "system/ads/AD_NG.h"
#include "system/ads/AdManager.h"

// reload_sec counts 10-second ticks, not seconds, and rounds down: 30 gives 3, and 45 gives 4, a
// reload after 40 seconds.
Ad::Ad(Main& root, AdManager& adManager, std::string url, int reloadSec, int urlWidth, int urlHeight)
    : adUrl(std::move(url)),
      url_width(urlWidth),
      url_height(urlHeight),
      reload_sec(reloadSec / 10),
      root_(root),
      adManager_(adManager) {
    if (reloadSec < 30) throw std::invalid_argument("AD ERROR:リロード秒数は30秒以上にしてください");
    makeWebView();
}

Ad::~Ad() {
    if (timer) timer->stop();
    // view() hands out the shared pointer, so the web view may outlive this object; its callbacks
    // capture this and have to go first.
    if (webView) {
        webView->removeAllListeners();
        webView->release();
    }
}

void Ad::makeWebView() {
    webView = root_.services().web.create();
    hideUnready();
    webView->onComplete([this] { onComplete(); });
    webView->onError([this](const std::string&) { onError(); });
    webView->onLocationChanging([this](platform::LocationChange& change) { onLocationChanging(change); });
}

void Ad::endWebView() {
    // The value 99 makes a later _start or _onActive build a new view and load again.
    ngFlg = 99;
    compFlg = 0;
    load_chu_flg = 0;
    if (webView) {
        webView->stopLoading();
        webView->removeAllListeners();
        webView->release();
        webView = nullptr;
    }
    send(DISPLAY_NG);
}

void Ad::show() {
    if (webView) webView->setViewPort({double(adX), double(adY), double(adW), double(adH)});
}

void Ad::hide() {
    if (webView) webView->setViewPort({double(adX), -2000, double(adW), double(adH)});
}

void Ad::hideUnready() {
    if (webView) webView->setViewPort({-1000, -1000, double(url_width), double(url_height)});
}

bool Ad::covered() const { return adManager_.fullScreenAdCovers(shurui); }

void Ad::_reload() {
    timerCnt = 0;
    if (!webView) return;
    if (load_chu_flg == 1) {
        // A load younger than 5 seconds is left to finish: begun at 10000, it survives a call at
        // 13000, while a call at 15000 stops it and loads anew.
        if (root_.services().clock.nowMs() - load_time < LOAD_GIVE_UP_MS) return;
        webView->stopLoading();
        load_chu_flg = 0;
    }
    try {
        ngFlg = 0;
        compFlg = 0;
        // adUrl must already contain a query, because the parameters are appended with "&".
        adUrl_ram = adUrl + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000)) + "&ad_id=" + adManager_.ad_id;
        webView->loadUrl(adUrl_ram);
        load_chu_flg = 1;
        load_time = root_.services().clock.nowMs();
    } catch (const std::exception&) {
        hide();
        send(DISPLAY_NG);
        ngFlg = 1;
    }
}

void Ad::_reload_sec_over() {
    if (ngFlg == 1 || ngFlg == 99 || timerCnt >= reload_sec) _reload();
}

void Ad::onComplete() {
    load_chu_flg = 0;
    if (!webView) return;
    if (ngFlg == 1) {
        hide();
        return;
    }
    const std::string title = webView->title();
    // A further completion with an empty title does not disturb a page that was already accepted.
    if (compFlg == 1 && title.empty()) return;
    if (AdPageRule::refusedTitle(title)) {
        ngFlg = 1;
        hide();
        send(DISPLAY_NG);
        return;
    }
    if (adManager_.checkOKFlg == 0) adManager_.checkOKFlg = 1;
    ngFlg = 0;
    compFlg = 1;
    if (StartFlg == 1 && chudanFlg == 0) {
        if (covered()) {
            _chudan();
        } else {
            show();
            send(DISPLAY_OK);
        }
    } else {
        hide();
        send(DISPLAY_NG);
    }
}

void Ad::onError() {
    load_chu_flg = 0;
    // An error after the page was accepted leaves it on screen; _reload clears compFlg, so errors
    // of a new load count again.
    if (compFlg == 1) return;
    ngFlg = 1;
    hide();
    send(DISPLAY_NG);
}

void Ad::_start(const rt::DisplayObject* placeholder) {
    if (placeholder) _set_position(*placeholder);
    if (!adManager_.adNG) throw std::logic_error("no adNG!!!!!!!!!!!!!!");
    // Without a usable position nothing starts: the initial adX of -1000 and size 0 are refused
    // here, so a position must be set first or passed as placeholder.
    if (adX < -200 || adY < -200 || adW < 1 || adH < 1) return;
    StartFlg = 1;
    start_reload_flg = 1;
    if (is_conmplete() && webView) {
        if (covered()) {
            _chudan();
        } else {
            show();
            send(DISPLAY_OK);
        }
    }
    if (ngFlg == 1 || ngFlg == 99) {
        if (!webView) makeWebView();
        _reload();
    }
    if (reload_sec > 0 && timerFlg == 0) {
        if (!timer) {
            timer = root_.services().timers.create(TICK_MS, 0);
            timer->onTick([this] { onTick(); });
        }
        timer->start();
        timerFlg = 1;
    }
}

void Ad::_start_no_reload(const rt::DisplayObject* placeholder) {
    _start(placeholder);
    // _start sets this flag to 1, so it has to be cleared afterwards. Failed pages are still
    // retried.
    start_reload_flg = 0;
}

void Ad::_stop() {
    StartFlg = 0;
    chudanFlg = 0;
    send(DISPLAY_NG);
    hide();
    timerFlg = 0;
}

void Ad::_chudan() {
    if (adManager_.fukki_no_ad == 1) {
        endWebView();
    } else {
        hide();
        send(DISPLAY_NG);
    }
    if (timerFlg == 1) chudanFlg = 1;
}

void Ad::_onActive() {
    chudanFlg = 0;
    reactivate();
    // onTick stops the timer while the root is suspended, so it has to be started again here.
    if (timerFlg == 1 && timer && !timer->running()) timer->start();
}

void Ad::reactivate() {
    if (!webView) {
        ngFlg = 99;
        compFlg = 0;
        load_chu_flg = 0;
        makeWebView();
        if (StartFlg == 1) {
            _reload();
            send(DISPLAY_OK);
        }
        return;
    }
    // An accepted page is shown again and a failed or never loaded one is requested anew. A page
    // still loading stays parked until onComplete shows it.
    if (StartFlg == 1 && is_conmplete()) {
        show();
        send(DISPLAY_OK);
    } else if (StartFlg == 1 && (ngFlg == 1 || ngFlg == 99)) {
        hideUnready();
        _reload();
    } else {
        hideUnready();
    }
}

void Ad::onTick() {
    if (root_.chudanFlg == 1) {
        timer->stop();
        return;
    }
    ++timerCnt;
    if (!webView) return;
    // Tested before the normal period, so a failed page is retried after reload_sec_ng ticks,
    // initially one, instead of waiting for reload_sec.
    if (ngFlg == 1) {
        if (timerCnt >= reload_sec_ng) _reload();
        return;
    }
    if (timerCnt < reload_sec) return;
    if (StartFlg == 1 && start_reload_flg == 0) return;
    if (StartFlg == 0) return;
    _reload();
}

void Ad::onLocationChanging(platform::LocationChange& change) {
    if (!webView) return;
    const std::string current = webView->location();
    const std::vector<std::string> list = adManager_.adNG->get_ng_list();
    // With no list, every navigation stays inside the web view.
    if (list.empty()) return;
    const std::string& target = change.location();
    for (const std::string& entry : list) {
        const std::string fragment = MyUtil::trim(entry);
        // An empty fragment would be found in every target and keep all taps in the view, so it is
        // skipped.
        if (!fragment.empty() && target.find(fragment) != std::string::npos) return;
    }
    if (AdPageRule::tapLeavesThePage(current, adUrl, adUrl_ram, target) && compFlg == 1) {
        change.cancel();
        send(CLICK);
        root_.services().browser.open(target);
    }
}

void Ad::_set_position(const rt::DisplayObject& placeholder) {
    const rt::Point at = placeholder.localToGlobal({0, 0});
    _set_position_old(at.x, at.y, placeholder.width(), placeholder.height());
}

void Ad::_set_position_old(double x, double y, double width, double height) {
    adX = static_cast<int>(x);
    adY = static_cast<int>(y);
    adW = static_cast<int>(width);
    adH = static_cast<int>(height);
    // Moving a started, accepted and unsuspended ad shows it at once; otherwise the new position
    // is only remembered for a later show.
    if (StartFlg == 1 && is_conmplete() && chudanFlg == 0) {
        show();
        send(DISPLAY_OK);
    } else {
        hide();
    }
}

void Ad::_setOnlyStageHeader() { _set_position_old(0, 0, root_.displayWidth, 100); }
void Ad::_setOnlyStageFotter() { _set_position_old(0, Main::stageHeight - 100, root_.displayWidth, 100); }
void Ad::_setOnlyDisplayHeader() {
    // Stage coordinates start inside the display, so its edge is negative: a display 100 wider and
    // 60 higher than the stage gives x -50 and y -30.
    _set_position_old(-(root_.displayWidth - Main::stageWidth) / 2, -(root_.displaynHeight - Main::stageHeight) / 2,
                      root_.displayWidth, 100);
}
void Ad::_setOnlyDisplayFotter() {
    _set_position_old(-(root_.displayWidth - Main::stageWidth) / 2,
                      Main::stageHeight + (root_.displaynHeight - Main::stageHeight) / 2 - 100, root_.displayWidth,
                      100);
}
void Ad::_setStageHeader() {
    _setOnlyStageHeader();
    // The page is loaded again only if it failed, never loaded or is due; otherwise the current
    // one just moves.
    _reload_sec_over();
}
void Ad::_setStageFotter() {
    _setOnlyStageFotter();
    _reload_sec_over();
}
void Ad::_setDisplayHeader() {
    _setOnlyDisplayHeader();
    _reload_sec_over();
}
void Ad::_setDisplayFotter() {
    _setOnlyDisplayFotter();
    _reload_sec_over();
}
