/*
 * Tests the picture decoder in two ways. The static decode gets bytes from a table, where a good
 * picture must give a surface of its size and a bad one no surface; the submit, wait and collect
 * cycle must bring each result back under its ticket. The raster pictures are made on the spot, so
 * no picture files are needed.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/web/ImageDecoder.h"

namespace {

using platform::ImageDecoder;

// A 4 x 3 picture of one colour, encoded by gdk-pixbuf as `format` ("png", "jpeg").
std::string encoded(const char* format) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
    gdk_pixbuf_fill(pixbuf, 0x20C040FF);
    gchar* buffer = nullptr;
    gsize size = 0;
    // The save allocates the buffer, so its bytes are copied into the string before g_free gives
    // it back.
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr));
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

struct Picture {
    const char* name;
    std::string bytes;
    int width;  // 0: refused
    int height;
};

class DecodeTest : public ::testing::TestWithParam<Picture> {};

TEST_P(DecodeTest, GivesThePictureOrNothing) {
    platform::SurfacePtr surface = ImageDecoder::decode(GetParam().bytes);
    if (GetParam().width == 0) {
        EXPECT_FALSE(surface);
        return;
    }
    ASSERT_TRUE(surface);
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), GetParam().width);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), GetParam().height);
}

// TruncatedPng ends inside the header chunk's checksum, which starts after 8 + 4 + 4 + 13 = 29
// bytes, so it holds no pixel data.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeTest,
    ::testing::Values(Picture{"Png", encoded("png"), 4, 3}, Picture{"Jpeg", encoded("jpeg"), 4, 3},
                      Picture{"Svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='8'/>", 20, 8},
                      Picture{"TruncatedPng", encoded("png").substr(0, 30), 0, 0},
                      Picture{"HugeSvg", "<svg xmlns='http://www.w3.org/2000/svg' width='90000' height='90000'/>", 0,
                              0},
                      Picture{"Text", "hello", 0, 0}, Picture{"Empty", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecoderTest, DecodesOffTheCallingThreadAndHandsBackEveryTicket) {
    ImageDecoder decoder;
    decoder.submit(7, encoded("png"));
    decoder.submit(8, "not a picture");
    std::vector<ImageDecoder::Result> results;
    while (results.size() < 2) {
        decoder.waitForResult(1000);
        // However many results a collect returns, they are added up, so the two need not arrive
        // together.
        for (auto& r : decoder.collect()) results.push_back(std::move(r));
    }
    EXPECT_EQ(decoder.pending(), 0u);
    // The results are expected in the order submitted.
    ASSERT_EQ(results[0].ticket, 7u);
    EXPECT_TRUE(results[0].picture);
    EXPECT_EQ(results[1].ticket, 8u);
    EXPECT_FALSE(results[1].picture);
}

}  // namespace
