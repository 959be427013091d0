#include "WebFixture.h"

#include <cairo.h>

namespace web_test {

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
    return done();
}

std::uint32_t WebViewTest::pixelAt(double x, double y) {
    const auto file = dir_ / "shot.png";
    EXPECT_TRUE(platform_.screenshot(file));
    cairo_surface_t* shot = cairo_image_surface_create_from_png(file.c_str());
    const int stride = cairo_image_surface_get_stride(shot);
    const auto* row = cairo_image_surface_get_data(shot) + static_cast<int>(y) * stride;
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x)] & 0xFFFFFF;
    cairo_surface_destroy(shot);
    return pixel;
}

}  // namespace web_test
