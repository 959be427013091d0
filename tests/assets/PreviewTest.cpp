// kabemi --preview: the picture's size follows the scale; unknown symbols and frames fail.

#include <gtest/gtest.h>

#include <cairo.h>

#include "AssetTestFolder.h"
#include "Commands.h"

namespace {

struct PreviewSize {
    const char* name;
    double scale;
    int width, height;
};

void PrintTo(const PreviewSize& c, std::ostream* os) { *os << c.name; }

class PreviewDimensions : public ::testing::TestWithParam<PreviewSize> {};

// The sizes come from a stage of 640 by 1120. The PNG is written by the preview command and read
// back with cairo, so the test covers the saved file and not only the drawing.
TEST_P(PreviewDimensions, PictureHasTheStageSizeTimesTheScale) {
    kabemi_test::AssetTestFolder folder;
    app::Options options;
    options.previewSymbol = "Loading";
    options.frame = 11;
    options.scale = GetParam().scale;
    options.out = (folder.root() / "loading.png").string();
    ASSERT_EQ(app::runPreview(options), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(options.out.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), GetParam().width);
    EXPECT_EQ(cairo_image_surface_get_height(png), GetParam().height);
    // Frame 11 is the closed curtain: the middle of the picture is drawn, not background.
    cairo_surface_flush(png);
    // The flush above has to come before the pixels are read directly, as cairo may still hold
    // drawing back.
    const unsigned char* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    // The stride counts bytes and may include padding, so the row is found on the byte pointer and
    // the column on the 32-bit one. The sample lies a quarter of the way in from the left and top:
    // at scale 1 that is column 160, row 280.
    auto pixel = reinterpret_cast<const uint32_t*>(data + stride * (GetParam().height / 4))[GetParam().width / 4];
    // The mask drops the top byte, so only the colour is compared with the white background.
    EXPECT_NE(pixel & 0xFFFFFF, 0xFFFFFFu);
    cairo_surface_destroy(png);
}

// The second scale gives whole pixels in both directions: 640 × 1.6875 = 1080 and 1120 × 1.6875 =
// 1890.
INSTANTIATE_TEST_SUITE_P(Scales, PreviewDimensions,
                         ::testing::Values(PreviewSize{"scale1", 1, 640, 1120}, PreviewSize{"scale1_6875", 1.6875, 1080, 1890}),
                         [](const ::testing::TestParamInfo<PreviewSize>& info) { return std::string(info.param.name); });

TEST(PreviewErrors, UnknownSymbolOrFrameFailsWithoutAPicture) {
    kabemi_test::AssetTestFolder folder;
    app::Options options;
    options.out = (folder.root() / "none.png").string();
    options.previewSymbol = "NoSuchClip";
    EXPECT_NE(app::runPreview(options), 0);
    options.previewSymbol = "Loading";
    // Loading has 18 frames, so 19 is the first one past its end.
    options.frame = 19;
    EXPECT_NE(app::runPreview(options), 0);
    // Both failed runs were given this same path, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(options.out));
}

}  // namespace
