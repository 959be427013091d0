/*
 * Loads an address as a web page, fetches the pictures it uses and draws the result zoomed into
 * the view port. loadUrl leads to pageAnswered, which builds the page and asks for its pictures;
 * they are decoded through the layer and come back in pictureDecoded. The complete report goes out
 * once waiting_ is empty. A new load or a stop raises generation_, and an answer carrying an older
 * number is dropped. Callbacks hold weak pointers, so a shared_ptr must own the view before
 * anything is loaded.
 */
#include "platform/web/HtmlWebView.h"

#include <cmath>

#include "platform/web/WebAddress.h"
#include "platform/web/WebLayer.h"

namespace platform {

HtmlWebView::HtmlWebView(HttpClient& http, WebLayer& layer, int timeoutMs)
    : http_(http), layer_(layer), timeoutMs_(timeoutMs) {}

HtmlWebView::~HtmlWebView() { abortRequests(); }

void HtmlWebView::setViewPort(const rt::Rectangle& area) {
    if (area != viewPort_) layer_.noteChange();
    viewPort_ = area;
    if (page_) page_->resize(pageWidth(), pageHeight());
}

void HtmlWebView::setZoom(double zoom) {
    // Page sizes are divided by the zoom, so 0.05 and below, zero, negatives and NaN all become 1.
    zoom_ = zoom > 0.05 ? zoom : 1;
    if (page_) page_->resize(pageWidth(), pageHeight());
    layer_.noteChange();
}

// The page is laid out in its own units and scaled when drawn: a view port 640 wide at zoom 2
// gives a page 320 wide.
int HtmlWebView::pageWidth() const { return static_cast<int>(std::lround(viewPort_.width / zoom_)); }
int HtmlWebView::pageHeight() const { return static_cast<int>(std::lround(viewPort_.height / zoom_)); }

void HtmlWebView::loadUrl(const std::string& address) {
    if (released_) return;
    abortRequests();
    ++generation_;
    location_ = web_address::encodeForRequest(address);
    const std::uint64_t generation = generation_;
    std::weak_ptr<HtmlWebView> self = weak_from_this();
    pageRequest_ = http_.get(location_, timeoutMs_, [self, generation](const HttpResponse& response) {
        auto view = self.lock();
        if (!view || view->generation_ != generation) return;
        view->pageRequest_.reset();
        view->pageAnswered(response);
    });
}

void HtmlWebView::stopLoading() {
    abortRequests();
    // No complete report follows a stop: late answers are stale, and emptying the list here
    // reports nothing.
    ++generation_;
    // Pictures that never came are left out; the page stays as it is.
    waiting_.clear();
}

void HtmlWebView::release() {
    if (released_) return;
    stopLoading();
    released_ = true;
    page_.reset();
    layer_.noteChange();
    removeAllListeners();
}

void HtmlWebView::abortRequests() {
    if (pageRequest_) http_.abort(*pageRequest_);
    pageRequest_.reset();
    for (auto& [address, request] : waiting_)
        if (request) http_.abort(*request);
}

void HtmlWebView::pageAnswered(const HttpResponse& response) {
    std::string problem = response.error;
    if (problem.empty() && response.body.size() > kMaxPageBytes) problem = "page too large";
    if (!problem.empty()) {
        // page_ is left alone here, so an earlier page stays on show; a page that fails to parse
        // below clears it instead.
        error_.emit(problem);
        return;
    }
    layer_.noteChange();
    try {
        page_ = std::make_unique<HtmlPage>(response.body, location_, pageWidth(), pageHeight());
    } catch (const std::exception& e) {
        page_.reset();
        error_.emit(std::string("page could not be read: ") + e.what());
        return;
    }
    fetchPictures();
    // pictureDone never runs for a page without pictures, so its report is made here.
    if (waiting_.empty()) complete_.emit();
}

void HtmlWebView::fetchPictures() {
    const std::uint64_t generation = generation_;
    std::weak_ptr<HtmlWebView> self = weak_from_this();
    for (const std::string& address : page_->pictures()) waiting_.emplace(address, std::nullopt);
    for (auto& [address, request] : waiting_) {
        if (std::optional<std::string> bytes = web_address::dataBytes(address)) {
            layer_.decodePicture(shared_from_this(), generation, address, std::move(*bytes));
            continue;
        }
        request = http_.get(address, timeoutMs_, [self, generation, picture = address](const HttpResponse& response) {
            auto view = self.lock();
            if (!view || view->generation_ != generation) return;
            view->pictureFetched(picture, response);
        });
    }
}

void HtmlWebView::pictureFetched(const std::string& address, const HttpResponse& response) {
    auto it = waiting_.find(address);
    if (it == waiting_.end()) return;
    // The request is over and must not be aborted later, but the entry stays until the picture is
    // decoded, so the complete report still waits for it.
    it->second.reset();
    if (!response.ok()) return pictureDone(address);
    layer_.decodePicture(shared_from_this(), generation_, address, response.body);
}

void HtmlWebView::pictureDecoded(std::uint64_t generation, const std::string& address, SurfacePtr picture) {
    if (generation != generation_ || !page_ || !waiting_.count(address)) return;
    page_->setPicture(address, std::move(picture));
    layer_.noteChange();
    pictureDone(address);
}

void HtmlWebView::pictureDone(const std::string& address) {
    waiting_.erase(address);
    if (waiting_.empty() && page_) complete_.emit();
}

void HtmlWebView::draw(cairo_t* cr) {
    if (released_ || !page_ || viewPort_.isEmpty()) return;
    cairo_save(cr);
    // Moving before scaling keeps the offset unscaled: with the view port at x 100 and zoom 2,
    // page point 10 lands at 120.
    cairo_translate(cr, viewPort_.x, viewPort_.y);
    cairo_scale(cr, zoom_, zoom_);
    page_->draw(cr);
    cairo_restore(cr);
}

bool HtmlWebView::hit(double x, double y) const { return !released_ && page_ && viewPort_.contains(x, y); }

void HtmlWebView::tap(double x, double y) {
    if (!hit(x, y)) return;
    // Undoes the transform used in draw: with the view port at x 100 and zoom 2, a press at 125
    // gives 12.5, so page point 12.
    std::optional<std::string> target = page_->tap(static_cast<int>(std::floor((x - viewPort_.x) / zoom_)),
                                                   static_cast<int>(std::floor((y - viewPort_.y) / zoom_)));
    if (!target) return;
    LocationChange change(*target);
    // The owner may release the view or load another page from its report.
    auto keep = shared_from_this();
    changing_.emit(change);
    if (!change.cancelled() && !released_) loadUrl(change.location());
}

}  // namespace platform
