#pragma once

#include <functional>
#include <string>

#include "platform/Listeners.h"
#include "runtime/Geometry.h"

namespace platform {

// A navigation the page is about to make (a link followed or tapped). The owner may keep the
// view where it is by cancelling it.
class LocationChange {
public:
    explicit LocationChange(std::string location) : location_(std::move(location)) {}
    const std::string& location() const { return location_; }
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

private:
    std::string location_;
    bool cancelled_ = false;
};

// A native web view laid over the stage. Its view port is in stage points; the page is laid out
// one CSS pixel to a stage point. No script runs. Reports arrive on the frame thread at the
// platform-report step of a tick, never from inside a call of the owner.
//
//   auto view = services.web.create();
//   view->onComplete([&] { title = view->title(); });
//   view->setViewPort({0, 1020, 640, 100});
//   view->loadUrl(address);
class WebView {
public:
    virtual ~WebView() = default;

    virtual void setViewPort(const rt::Rectangle& area) = 0;
    virtual rt::Rectangle viewPort() const = 0;
    // Page zoom: the page is laid out at the view port's size divided by it and drawn enlarged
    // (a 300-wide ad page fills a 480-wide view at 1.6). 1 by default.
    virtual void setZoom(double zoom) = 0;
    // Starts loading; a load under way is dropped. Raw spaces and other bytes a browser would
    // not send are percent-encoded.
    virtual void loadUrl(const std::string& address) = 0;
    // Drops the load under way without a report; the page shown stays.
    virtual void stopLoading() = 0;
    // Takes the view off the screen for good: no more drawing, input or reports.
    virtual void release() = 0;
    virtual bool released() const = 0;

    // The address of the page shown or being loaded; empty before the first load.
    virtual std::string location() const = 0;
    // The page's <title>; empty until a page has loaded.
    virtual std::string title() const = 0;

    // The page and its pictures have loaded (pictures that fail do not stop it).
    ListenerId onComplete(std::function<void()> fn) { return complete_.add(std::move(fn)); }
    // The page could not be had: no connection, a time-out, an HTTP error status, a page too
    // large to show. The text says which.
    ListenerId onError(std::function<void(const std::string&)> fn) { return error_.add(std::move(fn)); }
    // A link is about to be followed inside the view; cancel to stay.
    ListenerId onLocationChanging(std::function<void(LocationChange&)> fn) { return changing_.add(std::move(fn)); }
    void removeListener(ListenerId id) { complete_.remove(id) || error_.remove(id) || changing_.remove(id); }
    void removeAllListeners() {
        complete_.clear();
        error_.clear();
        changing_.clear();
    }

protected:
    Listeners<> complete_;
    Listeners<const std::string&> error_;
    Listeners<LocationChange&> changing_;
};

}  // namespace platform
