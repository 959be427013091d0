#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"

namespace platform {

class WebLayer;

// The web view on litehtml: pages and pictures come through the HTTP client, pictures are
// decoded by the layer's worker, the page is drawn with Cairo and Pango into the view port.
class HtmlWebView final : public WebView, public std::enable_shared_from_this<HtmlWebView> {
public:
    // Longest page we lay out; a longer answer is an error report.
    static constexpr std::size_t kMaxPageBytes = 4 * 1024 * 1024;

    HtmlWebView(HttpClient& http, WebLayer& layer, int timeoutMs);
    ~HtmlWebView() override;

    void setViewPort(const rt::Rectangle& area) override;
    rt::Rectangle viewPort() const override { return viewPort_; }
    void setZoom(double zoom) override;
    void loadUrl(const std::string& address) override;
    void stopLoading() override;
    void release() override;
    bool released() const override { return released_; }
    std::string location() const override { return location_; }
    std::string title() const override { return page_ ? page_->title() : std::string(); }

    // For the layer.
    void draw(cairo_t* cr);
    bool showing() const { return !released_ && page_ && !viewPort_.isEmpty(); }
    bool hit(double x, double y) const;
    void tap(double x, double y);
    void pictureDecoded(std::uint64_t generation, const std::string& address, SurfacePtr picture);

private:
    void pageAnswered(const HttpResponse& response);
    void fetchPictures();
    void pictureFetched(const std::string& address, const HttpResponse& response);
    void pictureDone(const std::string& address);
    void abortRequests();
    int pageWidth() const;
    int pageHeight() const;

    HttpClient& http_;
    WebLayer& layer_;
    int timeoutMs_;
    rt::Rectangle viewPort_{-1000, -1000, 0, 0};
    double zoom_ = 1;
    std::string location_;
    std::unique_ptr<HtmlPage> page_;
    std::optional<RequestId> pageRequest_;
    std::map<std::string, std::optional<RequestId>> waiting_;  // pictures not yet in the page
    std::uint64_t generation_ = 0;                             // a new load or a stop makes older answers stale
    bool released_ = false;
};

}  // namespace platform
