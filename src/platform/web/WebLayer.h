#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/ImageDecoder.h"
#include "platform/web/WebView.h"
#include "runtime/Renderer.h"

namespace platform {

class HttpClient;
class HtmlWebView;

// The native layer of web views over the stage: it makes the views, draws them above the stage
// (the window every frame, the headless platform in screenshots), gives them the pointer before
// the stage, and delivers their picture reports at the platform-report step of a tick.
class WebLayer {
public:
    // A page or picture that has not arrived after timeoutMs is an error.
    static constexpr int kDefaultTimeoutMs = 10000;
    explicit WebLayer(HttpClient& http, int timeoutMs = kDefaultTimeoutMs);
    ~WebLayer();
    WebLayer(const WebLayer&) = delete;
    WebLayer& operator=(const WebLayer&) = delete;

    std::shared_ptr<WebView> create();

    // Step 2 of a tick: decoded pictures go to their pages.
    void deliverReports();
    // Pictures still being decoded; the headless loop waits for them as for HTTP answers.
    bool busy() const { return decoder_.pending() > 0; }
    void waitForActivity(int maxWaitMs) { decoder_.waitForResult(maxWaitMs); }

    // View ports, in stage points, of the views that have a page to show.
    std::vector<rt::Rectangle> shownAreas() const;
    // The same as pixel rectangles, through `viewport`.
    std::vector<rt::Rectangle> areas(const rt::Viewport& viewport) const;
    // Draws every live view into `cr`, whose stage is shown through `viewport`.
    void draw(cairo_t* cr, const rt::Viewport& viewport);
    // Goes up whenever what some view shows changes (a page or picture arrives, a view moves or
    // goes), so that a window shows the views again only then.
    std::uint64_t changes() const { return changes_; }
    void noteChange() { ++changes_; }
    // Pointer at a stage point: true when a view took it (the stage then does not see it).
    bool press(double x, double y);
    bool release(double x, double y);

    // Live views, oldest first (the last drawn on top).
    std::vector<std::shared_ptr<WebView>> views() const;

    // Used by the views: decodes picture bytes for `view` off the frame thread.
    void decodePicture(const std::shared_ptr<HtmlWebView>& view, std::uint64_t generation, const std::string& address,
                       std::string bytes);

private:
    struct Ticket {
        std::weak_ptr<HtmlWebView> view;
        std::uint64_t generation;
        std::string address;
    };
    std::vector<std::shared_ptr<HtmlWebView>> live() const;

    HttpClient& http_;
    int timeoutMs_;
    ImageDecoder decoder_;
    std::vector<std::weak_ptr<HtmlWebView>> views_;
    std::map<std::uint64_t, Ticket> tickets_;
    std::uint64_t nextTicket_ = 1;
    std::weak_ptr<HtmlWebView> pressed_;
    std::uint64_t changes_ = 0;
};

}  // namespace platform
