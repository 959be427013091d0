#pragma once

#include <memory>
#include <string>

namespace platform {
class LocationChange;
class WebView;
}  // namespace platform
class Main;

// What a house-ad panel hears from the web view it holds.
class HouseAdPanel {
public:
    virtual ~HouseAdPanel() = default;
    virtual void _complete() = 0;
    virtual void _error() = 0;
};

// The web view of a house ad (the full-screen ad and the app wall): loads the page with a
// cache-breaking address, judges it by its title, shows it at its place when started, and
// sends taps on it to the browser, except links to the outside ad network it carries.
class HouseAdView {
public:
    // Links to this host stay inside the page: the outside network's own ads run there.
    static constexpr const char* OUTSIDE_AD_HOST = "nend.net";

    HouseAdView(Main& root, HouseAdPanel& panel, std::string adUrl);
    virtual ~HouseAdView();
    HouseAdView(const HouseAdView&) = delete;
    HouseAdView& operator=(const HouseAdView&) = delete;

    void _start();
    void _chudan();
    void _onActive();
    bool is_conmplete() const { return ngFlg == 0 && compFlg == 1; }
    const std::shared_ptr<platform::WebView>& view() const { return webView; }

    std::string adUrl;
    std::string adUrl_ram;
    int ngFlg = 99;
    int compFlg = 0;
    int StartFlg = 0;
    int setFlg = 0;
    int adX = -1000, adY = -1000, adW = 0, adH = 0;
    // The page's own width: the view zooms it to fill its place.
    int pageWidth = 0;

protected:
    void place(int x, int y, int width, int height);
    void makeWebView();
    void releaseWebView();
    void show();
    void hide();

    Main& root_;
    HouseAdPanel& panel_;
    std::shared_ptr<platform::WebView> webView;

private:
    void load();
    void onComplete();
    void onError();
    void onLocationChanging(platform::LocationChange& change);
};
