/*
 * Creates the web views and passes drawing, pointer input and decoded pictures on to them. The
 * layer holds its views weakly, in creation order, so whoever called create() decides how long
 * they live. Picture bytes go to the decoder under a ticket number, and deliverReports() later
 * matches each result to its view by that number.
 */
#include "platform/web/WebLayer.h"

#include <algorithm>

#include "platform/web/HtmlWebView.h"

namespace platform {

WebLayer::WebLayer(HttpClient& http, int timeoutMs) : http_(http), timeoutMs_(timeoutMs) {}

WebLayer::~WebLayer() = default;

std::shared_ptr<WebView> WebLayer::create() {
    auto view = std::make_shared<HtmlWebView>(http_, *this, timeoutMs_);
    views_.push_back(view);
    return view;
}

// The strong pointers returned keep each view alive while a caller loops over them. Released views
// are left out here even before deliverReports() prunes them.
std::vector<std::shared_ptr<HtmlWebView>> WebLayer::live() const {
    std::vector<std::shared_ptr<HtmlWebView>> out;
    for (const auto& weak : views_)
        if (auto view = weak.lock(); view && !view->released()) out.push_back(std::move(view));
    return out;
}

std::vector<std::shared_ptr<WebView>> WebLayer::views() const {
    std::vector<std::shared_ptr<WebView>> out;
    for (auto& view : live()) out.push_back(view);
    return out;
}

void WebLayer::decodePicture(const std::shared_ptr<HtmlWebView>& view, std::uint64_t generation,
                             const std::string& address, std::string bytes) {
    const std::uint64_t ticket = nextTicket_++;
    // The ticket holds the view weakly, so a decode under way does not keep a dropped page alive.
    tickets_.emplace(ticket, Ticket{view, generation, address});
    decoder_.submit(ticket, std::move(bytes));
}

void WebLayer::deliverReports() {
    for (ImageDecoder::Result& result : decoder_.collect()) {
        auto it = tickets_.find(result.ticket);
        if (it == tickets_.end()) continue;
        // A ticket serves one result: it is moved out and erased before the view is called, and
        // the result is dropped if the view has gone.
        Ticket ticket = std::move(it->second);
        tickets_.erase(it);
        if (auto view = ticket.view.lock())
            view->pictureDecoded(ticket.generation, ticket.address, std::move(result.picture));
    }
    std::erase_if(views_, [](const std::weak_ptr<HtmlWebView>& weak) {
        auto view = weak.lock();
        return !view || view->released();
    });
}

std::vector<rt::Rectangle> WebLayer::shownAreas() const {
    std::vector<rt::Rectangle> out;
    for (auto& view : live())
        if (view->showing()) out.push_back(view->viewPort());
    return out;
}

std::vector<rt::Rectangle> WebLayer::areas(const rt::Viewport& viewport) const {
    std::vector<rt::Rectangle> out;
    for (const rt::Rectangle& r : shownAreas()) {
        const rt::Point a = viewport.toPixels({r.x, r.y});
        const rt::Point b = viewport.toPixels({r.right(), r.bottom()});
        out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
    }
    return out;
}

void WebLayer::draw(cairo_t* cr, const rt::Viewport& viewport) {
    cairo_save(cr);
    // The offset is applied before the scale and so stays in pixels: with offsetX 10 and scale 2,
    // stage x 5 lands on pixel 20.
    cairo_translate(cr, viewport.offsetX, viewport.offsetY);
    cairo_scale(cr, viewport.scale, viewport.scale);
    for (auto& view : live()) view->draw(cr);
    cairo_restore(cr);
}

bool WebLayer::press(double x, double y) {
    pressed_.reset();
    auto views = live();
    // Views are drawn oldest first, so the search runs backwards to give the press to the topmost
    // one.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->hit(x, y)) {
            pressed_ = *it;
            return true;
        }
    }
    return false;
}

bool WebLayer::release(double x, double y) {
    auto view = pressed_.lock();
    pressed_.reset();
    if (!view) return false;
    // A tap is a press and a release on the same view, as a phone's web view sees it.
    view->tap(x, y);
    return true;
}

}  // namespace platform
