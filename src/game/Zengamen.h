#pragma once

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "runtime/MovieClip.h"
#include "system/ads/HouseAdView.h"

namespace platform {
class Timer;
}
class AdManager;
class AdZengamen;
class Main;

// The full-screen house ad: a dimmed screen with a framed 300 x 250 ad page and a close button.
// It closes itself when the page fails or takes more than 3 seconds.
class Zengamen final : public rt::MovieClip, public HouseAdPanel {
public:
    static constexpr int GIVE_UP_MS = 3000;
    // Where the page sits in the frame, and how large (the 300 x 250 page zoomed to fill it).
    static constexpr int PAGE_X = 80, PAGE_Y = 431, PAGE_W = 480, PAGE_H = 400;

    static std::shared_ptr<Zengamen> create(Main& root, AdManager& adManager, const std::string& domain, int appID,
                                            const std::string& vNo, int kind);
    Zengamen(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager);
    ~Zengamen() override;

    void _start();
    void call_zengamen_stop(int code);
    void set_alpha(double alpha = 0.6);
    void _remove();
    void _chudan();
    void _onActive();
    // The ad manager's question: its web view is started.
    bool shown() const;

    void _complete() override;
    void _error() override;

    std::unique_ptr<AdZengamen> adZengamen;
    int stat = 0;
    int timerFlg = 0;
    int displayWidth = 640;
    int displaynHeight = 1120;
    std::string domain;
    int appID = 0;
    std::string vNo;

private:
    void park();
    void cancelTimer();

    Main& root_;
    AdManager& adManager_;
    std::shared_ptr<rt::DisplayObject> haikei_, ad_waku_, close_btn_, loading_;
    std::shared_ptr<platform::Timer> timer;
};
