#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FixedAnswers.h"
#include "platform/HeadlessPlatform.h"
#include "support/TempDir.h"

namespace web_test {

// What one web view reported.
struct Reports {
    int completed = 0;
    std::vector<std::string> errors;
    std::vector<std::string> changes;
};

// A screenshot of the stage, one stage point a pixel.
class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& png);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    // The colour (0xRRGGBB) of a stage point.
    std::uint32_t pixel(int x, int y) const;

private:
    cairo_surface_t* surface_;
};

// A headless platform with a short web time-out, and views that record their reports.
class WebViewTest : public ::testing::Test {
protected:
    static constexpr int kTimeoutMs = 2500;

    std::shared_ptr<platform::WebView> open(Reports& reports, rt::Rectangle area = {0, 1020, 640, 100});
    // Ticks until `done` holds or `limit` ticks have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, int limit = 480);
    // The colour (0xRRGGBB) of a stage point in a screenshot.
    std::uint32_t pixelAt(double x, double y);
    std::unique_ptr<Screenshot> screenshot();

    TempDir dir_;
    platform::HeadlessPlatform platform_{{.dataDir = dir_.path(), .webTimeoutMs = kTimeoutMs}};
};

}  // namespace web_test
