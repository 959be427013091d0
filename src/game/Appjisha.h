#pragma once

#include <memory>
#include <string>

#include "runtime/MovieClip.h"
#include "system/ads/HouseAdView.h"

class AdAppJisha;
class AdManager;
class Main;

// The app wall: a full-screen page listing the maker's apps, with its own background, title and
// close button pictures. A failed page leaves it open with its busy indicator; the close button
// always works.
class Appjisha final : public rt::MovieClip, public HouseAdPanel {
public:
    static constexpr int MAX_DISPLAY_HEIGHT = 1280;

    static std::shared_ptr<Appjisha> create(Main& root, AdManager& adManager, const std::string& domain, int appID,
                                            const std::string& vNo, int kind,
                                            std::shared_ptr<rt::DisplayObject> background,
                                            std::shared_ptr<rt::DisplayObject> closeButton,
                                            std::shared_ptr<rt::DisplayObject> title);
    Appjisha(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager);
    ~Appjisha() override;

    void _start();
    void call_stop(int code);
    void _remove();
    void _chudan();
    void _onActive();
    bool shown() const;

    void _complete() override;
    void _error() override;

    std::unique_ptr<AdAppJisha> adZengamen;
    int stat = 0;
    int displayWidth = 640;
    int displaynHeight = 1120;
    std::string adUrl;

private:
    Main& root_;
    AdManager& adManager_;
    std::shared_ptr<rt::DisplayObject> in_, close_btn_, haikei_, moji_, loading_;
};
