#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Listeners.h"

namespace platform {
class LocationChange;
class Timer;
class WebView;
}  // namespace platform
namespace rt {
class DisplayObject;
}
class AdManager;
class Main;

// A web-view banner: one ad page of the application server laid over the game, judged by its
// title, reloaded on 10-second ticks, hidden while covered or suspended; taps go to the browser.
class Ad {
public:
    static constexpr const char* DISPLAY_OK = "DISPLAY_OK";
    static constexpr const char* DISPLAY_NG = "DISPLAY_NG";
    static constexpr const char* CLICK = "CLICK";
    static constexpr int TICK_MS = 10000;
    static constexpr std::uint64_t LOAD_GIVE_UP_MS = 5000;

    // Throws std::invalid_argument for a reload period under 30 seconds.
    Ad(Main& root, AdManager& adManager, std::string adUrl, int reloadSec, int urlWidth, int urlHeight);
    ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    void _start(const rt::DisplayObject* placeholder = nullptr);
    void _start_no_reload(const rt::DisplayObject* placeholder);
    void _stop();
    void _chudan();
    void _onActive();
    void _reload();
    void _reload_sec_over();
    bool is_conmplete() const { return ngFlg == 0 && compFlg == 1; }
    bool is_start() const { return StartFlg == 1 && is_conmplete(); }

    void _set_position(const rt::DisplayObject& placeholder);
    void _set_position_old(double x, double y, double width, double height);
    void _setOnlyStageHeader();
    void _setOnlyStageFotter();
    void _setOnlyDisplayHeader();
    void _setOnlyDisplayFotter();
    void _setStageHeader();
    void _setStageFotter();
    void _setDisplayHeader();
    void _setDisplayFotter();

    // DISPLAY_OK, DISPLAY_NG and CLICK, for screens that want them.
    platform::ListenerId addEventListener(std::function<void(const std::string&)> fn) {
        return events_.add(std::move(fn));
    }
    void removeEventListener(platform::ListenerId id) { events_.remove(id); }

    // The web view, for the platform's eyes (tests, the driver); null while ended.
    const std::shared_ptr<platform::WebView>& view() const { return webView; }

    std::string adUrl;
    std::string adUrl_ram;
    int ngFlg = 99;
    int compFlg = 0;
    int load_chu_flg = 0;
    std::uint64_t load_time = 0;
    int StartFlg = 0;
    int chudanFlg = 0;
    int adX = -1000, adY = -1000, adW = 0, adH = 0;
    int url_width, url_height;
    int reload_sec;
    int reload_sec_ng = 1;
    int timerFlg = 0;
    int timerCnt = 0;
    int start_reload_flg = 1;
    int shurui = 0;

private:
    void makeWebView();
    void endWebView();
    void reactivate();
    void show();
    void hide();
    void hideUnready();
    bool covered() const;
    void send(const char* type) { events_.emit(type); }
    void onComplete();
    void onError();
    void onLocationChanging(platform::LocationChange& change);
    void onTick();

    Main& root_;
    AdManager& adManager_;
    std::shared_ptr<platform::WebView> webView;
    std::shared_ptr<platform::Timer> timer;
    platform::Listeners<const std::string&> events_;
};
