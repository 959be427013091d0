// SVG art drawn by element id looks as the editor shows it: an opacity on an element, on a group
// (which fades as one, overlaps included), on the element placed itself or on a group around it,
// and reached through a <use>, anywhere on the page, at every pixel scale.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Helpers.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/library/SvgArt.h"

namespace {

using rt::library::SvgArt;
using rt::library::SvgDocument;
using rt::library::SvgPicture;
using namespace rt::testing;

struct Probe {
    const char* what;
    const char* id;
    double x, y;         // in the element's box, in the document's units
    std::uint32_t rgb;   // the colour over white
};

void PrintTo(const Probe& p, std::ostream* os) { *os << p.what; }

// Half of a channel over white.
constexpr std::uint32_t kHalfRed = 0xFF8080, kHalfBlue = 0x8080FF, kHalfGreen = 0x80C080, kHalfBlack = 0x808080;

class SvgOpacity : public ::testing::TestWithParam<std::tuple<Probe, double>> {
protected:
    static std::shared_ptr<SvgPicture> picture(const char* id) {
        std::string error;
        auto doc = SvgDocument::open(KABEMI_FIXTURE_ART "/opacity.svg", error);
        EXPECT_TRUE(doc) << error;
        if (!doc) return nullptr;
        auto picture = SvgPicture::make(doc, id, error);
        EXPECT_TRUE(picture) << error;
        return picture;
    }
};

TEST_P(SvgOpacity, DrawsTheTintOverWhatLiesBeneath) {
    const auto& [probe, scale] = GetParam();
    auto art = picture(probe.id);
    ASSERT_TRUE(art);
    SvgArt leaf(art, art->width(), art->height());
    rt::BitmapData canvas(int(art->width() * scale), int(art->height() * scale), false, 0xFFFFFFFF);
    canvas.draw(leaf, rt::Matrix::scaling(scale, scale));
    const std::uint32_t got = canvas.getPixel(int(probe.x * scale), int(probe.y * scale));
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(channel(got, shift), channel(probe.rgb, shift), 3)
            << std::hex << "got " << got << ", wanted " << probe.rgb << " at scale " << scale;
}

INSTANTIATE_TEST_SUITE_P(
    Elements, SvgOpacity,
    ::testing::Combine(
        ::testing::Values(Probe{"an element's own opacity", "tints", 30, 80, kHalfRed},
                          Probe{"a group's opacity", "tints", 70, 80, kHalfBlue},
                          Probe{"a group fades as one: its overlaps are no darker", "tints", 90, 80, kHalfBlue},
                          Probe{"an opaque element beside them", "tints", 150, 80, 0x000000},
                          Probe{"an opacity in a style, at the page's far corner", "tints", 170, 135, kHalfGreen},
                          Probe{"nothing drawn between them", "tints", 125, 120, 0xFFFFFF},
                          Probe{"the placed element's own opacity", "faded", 30, 125, kHalfBlack},
                          Probe{"the opacity of a group around the placed element", "inner", 20, 15, kHalfBlack},
                          Probe{"an opacity reached through a <use>", "pic", 30, 80, kHalfRed}),
        ::testing::Values(1.0, 1.6875)),
    [](const auto& info) { return std::string(std::get<0>(info.param).id) + std::to_string(info.index); });

TEST(SvgPictureBox, IsTheElementsBoxOnThePage) {
    std::string error;
    auto doc = SvgDocument::open(KABEMI_FIXTURE_ART "/opacity.svg", error);
    ASSERT_TRUE(doc) << error;
    auto layer = SvgPicture::make(doc, "tints", error);
    ASSERT_TRUE(layer) << error;
    EXPECT_DOUBLE_EQ(layer->width(), 200);
    EXPECT_DOUBLE_EQ(layer->height(), 150);  // from the top of the stage, above the page
    auto inner = SvgPicture::make(doc, "inner", error);
    ASSERT_TRUE(inner) << error;
    EXPECT_DOUBLE_EQ(inner->width(), 40);
    EXPECT_DOUBLE_EQ(inner->height(), 30);
}

TEST(SvgPictureBox, AnElementOffThePageInDefsIsReported) {
    std::string error;
    auto doc = SvgDocument::open(KABEMI_FIXTURE_ART "/opacity.svg", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_FALSE(SvgPicture::make(doc, "shadow", error));
    EXPECT_NE(error.find("<defs>"), std::string::npos) << error;
}

// A room's pictures are several megabytes a raster: they go when the last art showing them does,
// and come back drawn alike when the picture is shown again.
// The fixture's "tints" picture, of a document of its own.
std::shared_ptr<SvgPicture> tintsPicture() {
    std::string error;
    auto doc = SvgDocument::open(KABEMI_FIXTURE_ART "/opacity.svg", error);
    auto picture = doc ? SvgPicture::make(doc, "tints", error) : nullptr;
    EXPECT_TRUE(picture) << error;
    return picture;
}

// A pixel of the tints picture's art, drawn on white.
std::uint32_t drawn(const SvgArt& art) {
    rt::BitmapData canvas(200, 150, false, 0xFFFFFFFF);
    canvas.draw(art, rt::Matrix{});
    return canvas.getPixel(30, 80);
}

TEST(SvgPictureRasters, GoWithTheLastArtShowingThePicture) {
    auto picture = tintsPicture();
    ASSERT_TRUE(picture);
    std::uint32_t first = 0;
    {
        SvgArt one(picture, picture->width(), picture->height());
        auto two = std::make_unique<SvgArt>(picture, picture->width(), picture->height());
        first = drawn(one);
        EXPECT_EQ(picture->rasterCount(), 1u);
        two.reset();
        EXPECT_EQ(picture->rasterCount(), 1u) << "still shown by the other";
    }
    EXPECT_EQ(picture->rasterCount(), 0u);
    SvgArt again(picture, picture->width(), picture->height());
    EXPECT_EQ(drawn(again), first);
}

// Art taken off the stage (a clip off the display keeps its children) lets its picture's rasters
// go, unless other art on the stage still shows it; put back, it is drawn as before. Art that goes
// while on the stage no longer counts.
TEST(SvgPictureRasters, GoWhenNoArtOnTheStageShowsThePicture) {
    auto picture = tintsPicture();
    ASSERT_TRUE(picture);
    auto art = [&] { return std::make_shared<SvgArt>(picture, picture->width(), picture->height()); };
    auto inClip = art(), alone = art();
    std::uint32_t first = 0;
    {
        rt::Stage stage;
        auto clip = std::make_shared<rt::Sprite>();
        clip->addChild(inClip);
        stage.addChild(clip);
        stage.addChild(alone);
        first = drawn(*inClip);
        EXPECT_EQ(picture->rasterCount(), 1u);
        stage.removeChild(alone.get());
        EXPECT_EQ(picture->rasterCount(), 1u) << "the clip's art still shows it on the stage";
        stage.removeChild(clip.get());
        EXPECT_EQ(picture->rasterCount(), 0u);
        stage.addChild(clip);
        EXPECT_EQ(drawn(*inClip), first);
        inClip.reset();  // the clip's art goes with the stage
    }
    rt::Stage next;
    next.addChild(alone);
    EXPECT_EQ(drawn(*alone), first);
    next.removeChild(alone.get());
    EXPECT_EQ(picture->rasterCount(), 0u) << "the art that went with its stage still counted";
}

// What was read of a document is let go once no art shows any picture of it and two other
// documents were let go after it, and read again (the same drawing) when art showing it comes
// back; one shown again before that is still read.
TEST(SvgPictureRasters, TheDocumentIsLetGoWithTheLastArtOfAnyOfItsPictures) {
    std::string error;
    auto open = [&] {
        auto doc = SvgDocument::open(KABEMI_FIXTURE_ART "/opacity.svg", error);
        EXPECT_TRUE(doc) << error;
        return doc;
    };
    auto doc = open(), second = open(), third = open();
    ASSERT_TRUE(doc && second && third);
    auto tints = SvgPicture::make(doc, "tints", error);
    auto inner = SvgPicture::make(doc, "inner", error);
    ASSERT_TRUE(tints && inner) << error;
    auto showAndGo = [&](const std::shared_ptr<SvgDocument>& d) {
        auto picture = SvgPicture::make(d, "tints", error);
        ASSERT_TRUE(picture) << error;
        SvgArt shown(picture, picture->width(), picture->height());
    };
    std::uint32_t first = 0;
    {
        auto one = std::make_unique<SvgArt>(tints, tints->width(), tints->height());
        SvgArt other(inner, inner->width(), inner->height());
        first = drawn(*one);
        one.reset();
        EXPECT_TRUE(doc->isRead()) << "still shown through its other picture";
    }
    showAndGo(second);
    EXPECT_TRUE(doc->isRead()) << "one of the last two let go";
    {
        SvgArt back(tints, tints->width(), tints->height());
        EXPECT_TRUE(doc->isRead());
    }
    showAndGo(second);
    showAndGo(third);
    EXPECT_FALSE(doc->isRead()) << "two others let go after it";
    SvgArt again(tints, tints->width(), tints->height());
    EXPECT_TRUE(doc->isRead()) << "read as the art is made, not when it is first drawn";
    EXPECT_EQ(drawn(again), first);
}

}  // namespace
