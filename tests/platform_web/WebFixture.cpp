/*
 * Gives the web tests a view that records its reports, a loop that ticks the platform until a
 * condition holds, and pixel reads through a screenshot saved as a PNG and loaded back.
 */
#include "WebFixture.h"

namespace web_test {

// The callbacks keep a reference to `reports`, so it must live as long as the view can call them.
std::shared_ptr<platform::WebView> WebViewTest::open(Reports& reports, rt::Rectangle area) {
    auto view = platform_.web().create();
    view->setViewPort(area);
    view->onComplete([&reports] { ++reports.completed; });
    view->onError([&reports](const std::string& e) { reports.errors.push_back(e); });
    view->onLocationChanging([&reports](platform::LocationChange& c) { reports.changes.push_back(c.location()); });
    return view;
}

bool WebViewTest::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        platform_.tick();
    }
    // Looks once more, as the last tick may have made the condition true.
    return done();
}

Screenshot::Screenshot(const std::filesystem::path& png) : surface_(cairo_image_surface_create_from_png(png.c_str())) {}

Screenshot::~Screenshot() { cairo_surface_destroy(surface_); }

std::uint32_t Screenshot::pixel(int x, int y) const {
    // Rows lie a stride apart, which can exceed the width's bytes; the mask drops the top byte,
    // alpha or unused.
    const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

std::unique_ptr<Screenshot> WebViewTest::screenshot() {
    const auto file = dir_ / "shot.png";
    EXPECT_TRUE(platform_.screenshot(file));
    return std::make_unique<Screenshot>(file);
}

std::uint32_t WebViewTest::pixelAt(double x, double y) {
    return screenshot()->pixel(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace web_test
