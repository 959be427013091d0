// libFuzzer entry for the web view's page engine: any bytes are a page that must parse, lay out,
// draw and take taps without fault.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/web/HtmlPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    platform::HtmlPage page(html, "http://127.0.0.1/ad/kabemi/kabemi_fotter.php?app_id=142", 320, 100);
    for (const std::string& picture : page.pictures()) page.setPicture(picture, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 100);
    cairo_t* cr = cairo_create(surface);
    page.draw(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    page.resize(17, 400);
    page.tap(5, 5);
    page.tap(160, 50);
    return 0;
}
