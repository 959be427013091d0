/*
 * Draws small scenes of display objects into bitmaps and checks the pixels that come out, and that
 * pictures kept between frames change the work done but not the result. A scene reaches its pixels
 * by one of two paths: `snapshot` renders an object unscaled onto a transparent picture, while
 * `renderStage` fits a 640 x 1120 stage to a window's surface, after which `markChanged` is called
 * before the pixels are read. Tests of kept pictures run one renderer over several frames, then
 * compare its last frame, through `maxChannelDiff`, with one drawn by a new renderer with caching
 * off. The counts in `lastStats` belong to the latest frame, so they are read before the next one
 * is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Helpers.h"
#include "support/TempDir.h"

namespace rt {
namespace {

using testing::alphaOf;
using testing::blueOf;
using testing::filledRect;
using testing::greenOf;
using testing::redOf;

// Renders `root` into a transparent picture of w x h.
std::shared_ptr<BitmapData> snapshot(const DisplayObject& root, int w, int h, Renderer& renderer) {
    auto out = std::make_shared<BitmapData>(w, h, true, 0);
    renderer.render(root, *out, Matrix{});
    return out;
}

// The largest difference of any channel of any pixel (cached pictures composite with a rounding
// of their own, so equal drawings can differ by a unit or two).
int maxChannelDiff(const BitmapData& a, const BitmapData& b) {
    // The loops take their bounds from `a` alone, so `b` has to be the same size; a difference in
    // size is not reported as one.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(testing::channel(a.getPixel32(x, y), shift) -
                                                 testing::channel(b.getPixel32(x, y), shift)));
    return worst;
}

std::shared_ptr<BitmapData> snapshot(const DisplayObject& root, int w, int h) {
    // The renderer lives for this one call, so the drawing cannot lean on pictures a renderer kept
    // from an earlier frame. Tests of caching pass their own renderer to the other overload
    // instead.
    Renderer renderer;
    return snapshot(root, w, h, renderer);
}

TEST(Brightness, DarkensTo70PercentAndRestoresKeepingAlpha) {
    auto root = std::make_shared<Sprite>();
    auto box = root->addChild(filledRect(0, 0, 10, 10, 0xC86432));  // 200, 100, 50
    box->setAlpha(0.5);
    // A lightness of -0.3 multiplies the colours by 1 - 0.3 = 0.7, so 200, 100, 50 become 140, 70,
    // 35. The alpha of 0.5 set before must survive, and reads back as 0.5 * 255, about 128. The
    // colours read back are not multiplied by that alpha, or red would be near 70.
    applyBrightness(*box, -0.3);
    EXPECT_DOUBLE_EQ(box->alpha(), 0.5);
    EXPECT_NEAR(box->colorTransform().redMultiplier, 0.7, 1e-12);
    auto dark = snapshot(*root, 10, 10)->getPixel32(5, 5);
    EXPECT_NEAR(redOf(dark), 140, 2);
    EXPECT_NEAR(greenOf(dark), 70, 2);
    EXPECT_NEAR(blueOf(dark), 35, 2);
    EXPECT_NEAR(alphaOf(dark), 128, 1);
    // Zero must undo the earlier call rather than add to it: the transform is then left with
    // nothing but the alpha, and the first colours return.
    applyBrightness(*box, 0);
    EXPECT_TRUE(box->colorTransform().isAlphaOnly());
    auto back = snapshot(*root, 10, 10)->getPixel32(5, 5);
    EXPECT_NEAR(redOf(back), 200, 2);
    EXPECT_NEAR(greenOf(back), 100, 2);
    EXPECT_NEAR(blueOf(back), 50, 2);
    EXPECT_NEAR(alphaOf(back), 128, 1);
}

TEST(Brightness, PositiveLightnessMovesTowardsWhite) {
    // Lightening scales each colour by 1 - 0.5 and adds 0.5 * 255 = 127.5, so black goes to 127.5
    // and 255 stays 255. Alpha takes no part.
    const ColorTransform ct = ColorTransform::brightness(0.5);
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct.blueOffset, 127.5);
    EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 1);
}

TEST(Groups, AlphaFadesAContainerAsOnePicture) {
    auto root = std::make_shared<Sprite>();
    auto group = root->addChild(std::make_shared<Sprite>());
    // The two rectangles share x from 10 to 20, so pixel 15 lies in both and pixel 5 in the first
    // alone. Fading each by itself would give the overlap an alpha of 1 - 0.5 * 0.5 = 0.75, about
    // 191, instead of 128.
    group->addChild(filledRect(0, 0, 20, 10, 0x0000FF));
    group->addChild(filledRect(10, 0, 20, 10, 0x0000FF));
    group->setAlpha(0.5);
    auto pic = snapshot(*root, 30, 10);
    EXPECT_NEAR(alphaOf(pic->getPixel32(15, 5)), 128, 1) << "the overlap is not darker";
    EXPECT_EQ(pic->getPixel32(5, 5), pic->getPixel32(15, 5));
}

TEST(Masks, AGradientMaskFadesWhatItMasks) {
    auto root = std::make_shared<Sprite>();
    auto content = root->addChild(filledRect(0, 0, 100, 10, 0xFF0000));
    auto fade = root->addChild(std::make_shared<Shape>());
    // The mask's alpha runs from 1 at x = 0 to 0 at x = 100. Taken at pixel centres, x = 2 keeps
    // 0.975 of 255, about 249, x = 50 about 126 and x = 97 about 6, which is what the limits below
    // leave room for.
    fade->graphics().beginGradientFill(Gradient::linear(
        {{0xFFFFFF, 1, 0}, {0xFFFFFF, 0, 1}}, {0, 0}, {100, 0}));
    fade->graphics().drawRect(0, 0, 100, 10);
    content->setMask(fade);
    auto pic = snapshot(*root, 100, 10);
    EXPECT_GT(alphaOf(pic->getPixel32(2, 5)), 240);
    EXPECT_NEAR(alphaOf(pic->getPixel32(50, 5)), 128, 8) << "half way, half faded";
    EXPECT_LT(alphaOf(pic->getPixel32(97, 5)), 15);
    EXPECT_NEAR(redOf(pic->getPixel32(50, 5)), 255, 3) << "faded, not darkened";
    // Serving as a mask keeps the shape from being drawn, but it must still have a size when asked
    // for its bounds.
    EXPECT_GT(fade->getBounds(root.get()).width, 0);
}

// A strip shortened to no height at all (as the select screen does with its soft edges on a tall
// display) draws nothing, and everything after it still draws.
TEST(Flattened, AnObjectScaledToNothingLeavesTheRestDrawn) {
    auto root = std::make_shared<Sprite>();
    auto strip = root->addChild(filledRect(0, 0, 10, 4, 0x0000FF));
    // A height of zero makes the strip's matrix one that cannot be inverted. Cairo puts a context
    // given such a matrix into an error state, and later drawing on that context does nothing,
    // which is why the red rectangle has to come after the strip to prove anything.
    strip->setHeight(0);
    root->addChild(filledRect(0, 0, 10, 10, 0xFF0000));
    auto picture = snapshot(*root, 10, 10);
    EXPECT_EQ(picture->getPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(alphaOf(picture->getPixel32(5, 5)), 255);
}

TEST(Masks, TheMaskItselfIsNotDrawn) {
    auto root = std::make_shared<Sprite>();
    auto content = root->addChild(filledRect(0, 0, 10, 10, 0xFF0000));
    // The mask is narrower and taller than the content, so three points tell the cases apart: (2,
    // 5) lies in both, (7, 5) in the content alone and (2, 15) in the mask alone.
    auto window = root->addChild(filledRect(0, 0, 5, 20, 0x00FF00));
    content->setMask(window);
    auto pic = snapshot(*root, 10, 20);
    EXPECT_EQ(pic->getPixel32(2, 5), 0xFFFF0000u);
    EXPECT_EQ(alphaOf(pic->getPixel32(7, 5)), 0) << "cut by the mask";
    EXPECT_EQ(alphaOf(pic->getPixel32(2, 15)), 0) << "the mask's own drawing does not show";
}

TEST(BitmapDraw, AnOffsetMatrixCapturesTheRightRegion) {
    auto scene = std::make_shared<Sprite>();
    scene->addChild(filledRect(0, 0, 300, 300, 0x0000FF));
    auto target = scene->addChild(filledRect(0, 0, 50, 50, 0xFF0000));
    target->setX(100);
    target->setY(120);
    scene->setX(999);  // the source's own transform is ignored
    BitmapData shot(60, 60, true, 0);
    // Moving the scene by -100, -120 puts its point (100, 120) at pixel (0, 0). The red square
    // then fills pixels 0 to 49 each way, and pixel (55, 55) shows the blue at (155, 175). Were
    // the scene's own x of 999 counted, the picture would miss the scene altogether.
    shot.draw(*scene, Matrix::translation(-100, -120));
    EXPECT_EQ(shot.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shot.getPixel32(49, 49), 0xFFFF0000u);
    EXPECT_EQ(shot.getPixel32(55, 55), 0xFF0000FFu);
    // An opaque picture takes its fill colour without alpha and reads back with an alpha of 0xFF.
    BitmapData opaque(10, 10, false, 0x123456);
    EXPECT_EQ(opaque.getPixel32(3, 3), 0xFF123456u);
}

TEST(BitmapDraw, PngRoundTrip) {
    BitmapData pic(4, 3, true, 0);
    pic.setPixel32(1, 2, 0x80FF0000);
    const auto bytes = pic.encodePng();
    // A PNG opens with a signature of eight bytes, so anything useful must be longer than that.
    ASSERT_GT(bytes.size(), 8u);
    auto back = BitmapData::fromPngBytes(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(alphaOf(back->getPixel32(1, 2)), 0x80);
    EXPECT_NEAR(redOf(back->getPixel32(1, 2)), 255, 2);
    // Bytes that are no PNG give a null pointer, so callers have to test the result before using
    // it.
    EXPECT_EQ(BitmapData::fromPngBytes({1, 2, 3}), nullptr);

    TempDir dir("runtime-png");
    EXPECT_TRUE(pic.writePng(dir / "p.png"));
    auto fromFile = BitmapData::fromPngFile(dir / "p.png");
    ASSERT_NE(fromFile, nullptr);
    // Both sides have been through a PNG, so they must agree exactly; the small tolerance above is
    // for the colour of a half transparent pixel after encoding.
    EXPECT_EQ(fromFile->getPixel32(1, 2), back->getPixel32(1, 2));
    // The directory "missing" was never made, so the write must report failure through its result.
    EXPECT_FALSE(pic.writePng(dir / "missing" / "p.png"));
}

// One way of changing a picture's pixels. Each `paintRed` must turn the whole picture opaque red,
// since the test reads single pixels and expects that colour whichever way was used.
struct DataChange {
    const char* name;
    void (*paintRed)(BitmapData&);
};

// GoogleTest finds this overload by the argument's type, so it belongs in the same namespace as
// the struct. With it a failing case is reported by name rather than as raw bytes.
void PrintTo(const DataChange& c, std::ostream* os) { *os << c.name; }

// Bitmap data is live: a change to the pixels shows in every Bitmap showing them, including one
// inside a cached picture, on the next frame of a window that repaints only what changed.
class LiveBitmapData : public ::testing::TestWithParam<DataChange> {};

TEST_P(LiveBitmapData, EveryBitmapShowingTheDataRepaints) {
    auto stage = std::make_shared<Stage>();
    auto data = std::make_shared<BitmapData>(40, 40, false, 0x0000FF);
    stage->addChild(std::make_shared<Bitmap>(data));
    auto cachedPanel = stage->addChild(std::make_shared<Sprite>());
    cachedPanel->setCacheAsBitmap(true);
    cachedPanel->setX(100);
    cachedPanel->addChild(filledRect(0, 0, 100, 100, 0x00FF00));
    // The window is half the stage's size. The plain bitmap therefore covers window pixels 0 to
    // 19, and this one, 40 * 2 = 80 points wide from x = 100, covers 50 to 89 across and 0 to 39
    // down, so (70, 20) is in its middle.
    auto scaled = cachedPanel->addChild(std::make_shared<Bitmap>(data, true));
    scaled->setScaleX(2);
    scaled->setScaleY(2);
    BitmapData window(320, 560, false, 0);
    Renderer renderer;
    // Several still frames come first so that the change below meets a renderer with earlier
    // frames behind it; on a first frame there would be nothing stale to show.
    for (int i = 0; i < 3; ++i) renderer.renderStage(*stage, window.surface());
    window.markChanged();
    ASSERT_EQ(window.getPixel32(5, 5), 0xFF0000FFu);

    // Just the data is touched: no Bitmap, panel or stage is told, so the news has to travel from
    // the data to whatever shows it.
    GetParam().paintRed(*data);
    renderer.renderStage(*stage, window.surface());
    window.markChanged();
    EXPECT_EQ(window.getPixel32(5, 5), 0xFFFF0000u) << "the plain bitmap";
    EXPECT_EQ(window.getPixel32(70, 20), 0xFFFF0000u) << "the bitmap inside a cached panel";
    BitmapData fresh(320, 560, false, 0);
    Renderer full;
    full.setCaching(false);
    full.renderStage(*stage, fresh.surface());
    fresh.markChanged();
    EXPECT_LE(maxChannelDiff(window, fresh), 2);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// `DataChange`. The names become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, LiveBitmapData,
    ::testing::Values(DataChange{"fillRect", [](BitmapData& d) { d.fillRect(d.rect(), 0xFFFF0000); }},
                      DataChange{"setPixel32",
                                 [](BitmapData& d) {
                                     for (int y = 0; y < d.height(); ++y)
                                         for (int x = 0; x < d.width(); ++x) d.setPixel32(x, y, 0xFFFF0000);
                                 }},
                      DataChange{"copyPixels",
                                 [](BitmapData& d) {
                                     d.copyPixels(BitmapData(40, 40, false, 0xFF0000), d.rect(), {0, 0});
                                 }},
                      DataChange{"drawAPicture", [](BitmapData& d) { d.draw(BitmapData(40, 40, false, 0xFF0000)); }},
                      DataChange{"drawAnObject", [](BitmapData& d) { d.draw(*filledRect(0, 0, 40, 40, 0xFF0000)); }},
                      DataChange{"drawnOnDirectly",
                                 [](BitmapData& d) {
                                     cairo_surface_flush(d.surface());
                                     cairo_t* cr = cairo_create(d.surface());
                                     cairo_set_source_rgb(cr, 1, 0, 0);
                                     cairo_paint(cr);
                                     cairo_destroy(cr);
                                     // Drawing through a cairo context bypasses the methods of
                                     // `BitmapData`, so this way of painting has to announce the
                                     // change itself, once the drawing is finished. The other ways
                                     // above need no such call.
                                     d.markChanged();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveBitmapData, ABitmapThatLetGoOfTheDataNoLongerFollowsIt) {
    auto data = std::make_shared<BitmapData>(10, 10, false, 0x0000FF);
    auto other = std::make_shared<BitmapData>(10, 10, false, 0x00FF00);
    auto shown = std::make_shared<Bitmap>(data);
    { Bitmap gone(data); }
    shown->setBitmapData(other);
    // Taken after the swap, so that whatever the swap does to the version is not mistaken for a
    // reaction to the old data. From here a change to `data` must leave it alone and a change to
    // `other` must move it. The Bitmap destroyed above must not be reached by the change to `data`
    // either.
    const auto version = shown->renderVersion();
    data->fillRect(data->rect(), 0xFFFF0000);
    EXPECT_EQ(shown->renderVersion(), version);
    other->fillRect(other->rect(), 0xFFFF0000);
    EXPECT_NE(shown->renderVersion(), version);
}

// Draws the stage onto `window` as a window does, frame after frame, and returns a fresh full
// drawing of the same frame to compare with.
std::unique_ptr<BitmapData> fullRepaintOf(const Stage& stage, const BitmapData& like) {
    auto fresh = std::make_unique<BitmapData>(like.width(), like.height(), false, 0);
    // A new renderer with caching off makes this the reference: nothing in it can come from an
    // earlier frame. The size is copied from `like`, so both drawings share one scale and can be
    // compared pixel by pixel.
    Renderer full;
    full.setCaching(false);
    full.renderStage(stage, fresh->surface());
    fresh->markChanged();
    return fresh;
}

void renderInto(Renderer& renderer, const Stage& stage, BitmapData& window) {
    renderer.renderStage(stage, window.surface());
    window.markChanged();
}

// A room picture that counts how often it is resampled.
class CountedBitmap : public Bitmap {
public:
    using Bitmap::Bitmap;
    // Counts the calls of `drawContent`, which is const, hence mutable. A frame that copies a kept
    // picture does not pass through there and leaves the count as it was.
    mutable int draws = 0;

protected:
    void drawContent(cairo_t* cr) const override {
        ++draws;
        Bitmap::drawContent(cr);
    }
};

// `change` is applied once before each counted frame, so it describes one step of an animation
// rather than its end state. Each case uses the argument it needs and ignores the other.
struct BitmapFrame {
    const char* name;
    void (*change)(Bitmap& room, Shape& marker);
};

void PrintTo(const BitmapFrame& c, std::ostream* os) { *os << c.name; }

// A room-sized picture shown smoothed at the window's scale is resampled once, then copied from
// its picture at that scale whatever happens to it or around it.
class BitmapAtDrawnScale : public ::testing::TestWithParam<BitmapFrame> {};

TEST_P(BitmapAtDrawnScale, IsResampledOnceAndStaysRight) {
    auto stage = std::make_shared<Stage>();
    auto pixels = std::make_shared<BitmapData>(640, 1120, false, 0x305070);
    // Twenty blocks run down the diagonal, 20 * 32 = 640 across and 20 * 56 = 1120 down, each in a
    // colour of its own. Their many edges make a picture copied to the wrong place or at the wrong
    // scale show up in the comparison.
    for (int i = 0; i < 20; ++i) pixels->fillRect({i * 32.0, i * 56.0, 30, 50}, 0xFF000000 | (i * 0x0B0D07));
    auto room = stage->addChild(std::make_shared<CountedBitmap>(pixels, true));
    auto marker = stage->addChild(filledRect(0, 0, 40, 40, 0xFFFF00));
    BitmapData window(320, 560, false, 0);
    Renderer renderer;
    // The first three frames may build pictures and resample; the count is taken after them, and
    // the three that follow must do neither.
    for (int i = 0; i < 3; ++i) {
        GetParam().change(*room, *marker);
        renderInto(renderer, *stage, window);
    }
    const int drawsBefore = room->draws;
    for (int i = 0; i < 3; ++i) {
        GetParam().change(*room, *marker);
        renderInto(renderer, *stage, window);
        EXPECT_EQ(renderer.lastStats().cachesBuilt, 0);
    }
    // Checked before the closing comparison, because `fullRepaintOf` draws the same room without
    // caching and so raises the count itself.
    EXPECT_EQ(room->draws, drawsBefore) << "not resampled again";
    renderInto(renderer, *stage, window);  // drawn exactly once still
    EXPECT_LE(maxChannelDiff(window, *fullRepaintOf(*stage, window)), 2);
}

// The steps avoid easy cases: the marker moves 7 points, or 3.5 window pixels, a frame, the room
// 3.3 points, or 1.65 pixels, and the alpha goes from 1 to 0.3 and then swaps between 0.8 and 0.3.
INSTANTIATE_TEST_SUITE_P(
    Frames, BitmapAtDrawnScale,
    ::testing::Values(
        BitmapFrame{"stillUnderAMovingMarker", [](Bitmap&, Shape& marker) { marker.setX(marker.x() + 7); }},
        BitmapFrame{"fading", [](Bitmap& room, Shape&) { room.setAlpha(room.alpha() > 0.5 ? 0.3 : 0.8); }},
        BitmapFrame{"moving", [](Bitmap& room, Shape&) { room.setY(room.y() + 3.3); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the 200 x 300 mask sits, in stage points, and how far it is scaled about its own origin.
struct WindowPlace {
    const char* name;
    double x, y, scale;
};

void PrintTo(const WindowPlace& c, std::ostream* os) { *os << c.name; }

// A plain rectangle as a mask is drawn as a clip: what shows must be what the true mask shows,
// but along the window's edges, which may move by up to half a pixel.
class RectangularMask : public ::testing::TestWithParam<WindowPlace> {};

TEST_P(RectangularMask, ShowsWhatTheMaskShows) {
    auto build = [](bool plainRectangle) {
        auto stage = std::make_shared<Stage>();
        stage->addChild(filledRect(0, 0, 640, 1120, 0x223344));
        auto list = stage->addChild(std::make_shared<Sprite>());
        // The rows start at fractional heights and differ in colour, so content shifted under the
        // clip would be noticed. The red channel grows by 0x20 a row, from 0x30 to 0xD0, and does
        // not overflow.
        for (int i = 0; i < 6; ++i) list->addChild(filledRect(20 + i * 17, i * 90.5, 300, 70, 0x30A0F0 + i * 0x200000));
        list->setY(13.4);
        auto window = stage->addChild(std::make_shared<Shape>());
        window->graphics().beginFill(0);
        if (plainRectangle) {
            window->graphics().drawRect(0, 0, 200, 300);
        } else {  // the same rectangle as a path: drawn through the mask
            window->graphics().moveTo(0, 0);
            window->graphics().lineTo(200, 0);
            window->graphics().lineTo(200, 300);
            window->graphics().lineTo(0, 300);
        }
        window->setX(GetParam().x);
        window->setY(GetParam().y);
        window->setScaleX(GetParam().scale);
        window->setScaleY(GetParam().scale);
        list->setMask(window);
        return stage;
    };
    BitmapData clipped(320, 560, false, 0), masked(320, 560, false, 0);
    Renderer a, b;
    renderInto(a, *build(true), clipped);
    renderInto(b, *build(false), masked);
    // The edges are worked out in window pixels. For "fractions" the left edge is 33.3 * 0.5 =
    // 16.65 and the right one (33.3 + 200) * 0.5 = 116.65.
    const double k = 320.0 / 640;
    const double left = GetParam().x * k, top = GetParam().y * k;
    const double right = (GetParam().x + 200 * GetParam().scale) * k,
                 bottom = (GetParam().y + 300 * GetParam().scale) * k;
    int worst = 0;
    for (int y = 0; y < masked.height(); ++y)
        for (int x = 0; x < masked.width(); ++x) {
            // A pixel is left out when its centre is less than one pixel from the line of an edge.
            // With the left edge at 16.65, columns 16 and 17 are skipped, for their centres 16.5
            // and 17.5 are 0.15 and 0.85 away, while column 15 is still compared. The lines run
            // across the whole window, not just along the mask's sides.
            const bool nearEdge = (std::abs(x + 0.5 - left) < 1 || std::abs(x + 0.5 - right) < 1) ||
                                  (std::abs(y + 0.5 - top) < 1 || std::abs(y + 0.5 - bottom) < 1);
            if (nearEdge) continue;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(testing::channel(clipped.getPixel32(x, y), shift) -
                                                 testing::channel(masked.getPixel32(x, y), shift)));
        }
    EXPECT_LE(worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Places, RectangularMask,
                         ::testing::Values(WindowPlace{"wholePoints", 40, 100, 1},
                                           WindowPlace{"fractions", 33.3, 71.7, 1},
                                           WindowPlace{"scaled", 12.5, 40.2, 1.37}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dimmer of a popup: a plain rectangle fading is filled with its alpha, as a faded group of
// the same drawing would show.
TEST(Fading, APlainRectangleFadesAsAGroupWould) {
    auto build = [](bool plainRectangle) {
        auto stage = std::make_shared<Stage>();
        stage->addChild(filledRect(0, 0, 640, 1120, 0xE0C080));
        auto dimmer = stage->addChild(std::make_shared<Sprite>());
        dimmer->graphics().beginFill(0x000000);
        if (plainRectangle) {
            dimmer->graphics().drawRect(-120, -150, 880, 1420);
        } else {
            // A corner radius of 0.001 looks the same as none but is no longer a plain rectangle,
            // so this stage gives the faded group to compare with.
            dimmer->graphics().drawRoundRect(-120, -150, 880, 1420, 0.001);
        }
        dimmer->setAlpha(0.4);
        return stage;
    };
    BitmapData plain(320, 560, false, 0), grouped(320, 560, false, 0);
    Renderer a, b;
    renderInto(a, *build(true), plain);
    renderInto(b, *build(false), grouped);
    EXPECT_LE(maxChannelDiff(plain, grouped), 1);
    // Black at 0.4 leaves 0.6 of what lies beneath: 224 * 0.6 = 134.4. This pins the value itself,
    // as two equally wrong drawings would still match each other.
    EXPECT_NEAR(redOf(plain.getPixel32(100, 100)), 0xE0 * 0.6, 1);
}

TEST(Fading, ASpriteWithChildrenFadesWithThem) {
    auto stage = std::make_shared<Stage>();
    stage->addChild(filledRect(0, 0, 640, 1120, 0xFFFFFF));
    auto panel = stage->addChild(std::make_shared<Sprite>());
    panel->graphics().beginFill(0x000000);
    panel->graphics().drawRect(0, 0, 640, 1120);
    panel->addChild(filledRect(100, 100, 200, 200, 0xFF0000));
    panel->setAlpha(0.5);
    BitmapData window(320, 560, false, 0);
    Renderer renderer;
    renderInto(renderer, *stage, window);
    // Inside the group the red child hides the black panel, and the result is laid over white at
    // one half: red 255, green 127.5. Fading panel and child separately would let the black
    // through and give about 191 and 64.
    EXPECT_NEAR(redOf(window.getPixel32(100, 100)), 0xFF * 0.5 + 0xFF * 0.5, 2) << "the child, faded with its parent";
    EXPECT_NEAR(greenOf(window.getPixel32(100, 100)), 0xFF * 0.5, 2);
    EXPECT_NEAR(redOf(window.getPixel32(10, 10)), 0xFF * 0.5, 2);
}

class StageRender : public ::testing::Test {
protected:
    void SetUp() override {
        stage->addChild(filledRect(0, 0, 640, 1120, 0x0000FF));
        auto dot = stage->addChild(filledRect(0, 0, 10, 10, 0xFF0000));
        dot->setX(320);
        dot->setY(560);
    }
    // The one renderer of the fixture is used, and the size passed in decides the scale at which
    // the stage is fitted.
    std::shared_ptr<BitmapData> renderAt(int w, int h) {
        auto out = std::make_shared<BitmapData>(w, h, false, 0);
        renderer.renderStage(*stage, out->surface());
        out->markChanged();
        return out;
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    Renderer renderer;
};

TEST_F(StageRender, ShowAllAtScale) {
    // 1080 / 640 and 1890 / 1120 are both 1.6875, so the stage fills the window without margins.
    // The dot covers x from 540 to 556.875: stage x = 325 falls on pixel 548, inside it, and 335
    // on pixel 565, beyond it.
    const Viewport v = Viewport::showAll(1080, 1890);
    EXPECT_DOUBLE_EQ(v.scale, 1.6875);
    EXPECT_DOUBLE_EQ(v.offsetY, 0);
    auto pic = renderAt(1080, 1890);
    EXPECT_EQ(pic->width(), 1080);
    EXPECT_EQ(pic->height(), 1890);
    EXPECT_EQ(pic->getPixel32(int(325 * 1.6875), int(565 * 1.6875)), 0xFFFF0000u);
    EXPECT_EQ(pic->getPixel32(int(335 * 1.6875), int(565 * 1.6875)), 0xFF0000FFu);
    EXPECT_EQ(pic->getPixel32(1079, 1889), 0xFF0000FFu);
}

TEST_F(StageRender, ATallerWindowSplitsTheMarginAndMapsThePointerBack) {
    // The width sets the scale, the stage takes 1120 * 1.6875 = 1890 of the 2400 rows, and the 510
    // left over are split into 255 above and below. The way back removes the offset before
    // dividing: (1200 - 255) / 1.6875 = 560.
    const Viewport v = Viewport::showAll(1080, 2400);
    EXPECT_DOUBLE_EQ(v.offsetY, 255);
    const Point p = v.toStage(540, 255 + 560 * 1.6875);
    EXPECT_NEAR(p.x, 320, 1e-9);
    EXPECT_NEAR(p.y, 560, 1e-9);
    stage->setColor(0x00FF00);
    auto pic = renderAt(1080, 2400);
    EXPECT_EQ(pic->getPixel32(10, 10), 0xFF00FF00u) << "margins show the stage colour";
    EXPECT_EQ(pic->getPixel32(10, 300), 0xFF0000FFu);
}

// Caching must never change what is drawn, and must keep up with changes deep inside.
TEST(Caching, CachedFramesMatchFreshDrawingAndFollowChanges) {
    auto build = [] {
        auto root = std::make_shared<Sprite>();
        auto panel = root->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 8; ++i) {
            auto s = panel->addChild(std::make_shared<Shape>());
            s->graphics().beginFill(0x112233 * (i + 1));
            s->graphics().drawRoundRect(i * 12, i * 7, 40, 30, 8);
            s->graphics().lineStyle(2, 0xFFFFFF);
            s->graphics().drawCircle(i * 12 + 20, i * 7 + 15, 9);
        }
        panel->setAlpha(0.8);
        return root;
    };
    auto scene = build();
    Renderer cached;
    auto first = snapshot(*scene, 140, 100, cached);
    snapshot(*scene, 140, 100, cached);
    auto third = snapshot(*scene, 140, 100, cached);
    EXPECT_GT(cached.lastStats().cachesReused, 0);
    // These counts are for the third frame; the two before it gave the renderer the chance to see
    // that the scene stands still.
    EXPECT_EQ(cached.lastStats().objectsDrawn, 0) << "a still frame is composited, not drawn";
    EXPECT_EQ(third->encodePng(), first->encodePng());

    auto panel = as<Sprite>(scene->getChildAt(0));
    auto deep = panel->getChildAt(3);
    applyBrightness(*deep, -0.5);
    deep->setY(deep->y() + 3);
    auto changed = snapshot(*scene, 140, 100, cached);
    Renderer fresh;
    fresh.setCaching(false);
    EXPECT_LE(maxChannelDiff(*changed, *snapshot(*scene, 140, 100, fresh)), 2);
    // Guards the check above: if the edit had no visible effect, a stale picture would pass it
    // too.
    EXPECT_GT(maxChannelDiff(*changed, *first), 50);
    // The frame right after a change may be drawn afresh, so later still frames are compared as
    // well, to cover pictures made since the change.
    snapshot(*scene, 140, 100, cached);
    EXPECT_LE(maxChannelDiff(*snapshot(*scene, 140, 100, cached), *snapshot(*scene, 140, 100, fresh)), 2);
}

TEST(Caching, MovingACachedSubtreeKeepsItsPicture) {
    auto root = std::make_shared<Sprite>();
    auto art = root->addChild(std::make_shared<Sprite>());
    for (int i = 0; i < 5; ++i) art->addChild(filledRect(i * 10, 0, 8, 8, 0x00FF00));
    Renderer r;
    snapshot(*root, 200, 20, r);
    snapshot(*root, 200, 20, r);
    // The first step lets the renderer find out which part moves; the second is the one that must
    // build nothing. After both, the art stands at x = 40, so its first square covers pixels 40 to
    // 47 and pixel 4 is empty.
    art->setX(art->x() + 20);
    snapshot(*root, 200, 20, r);  // the whole picture changed: now the still part is cached
    art->setX(art->x() + 20);
    auto moved = snapshot(*root, 200, 20, r);
    EXPECT_EQ(r.lastStats().cachesBuilt, 0) << "moving by whole pixels reuses the picture";
    EXPECT_EQ(moved->getPixel32(44, 4), 0xFF00FF00u);
    EXPECT_EQ(alphaOf(moved->getPixel32(4, 4)), 0);
}

// Still children beside a moving one are kept as one picture; any change to one of them, down to
// its alpha or visibility, must show at once.
class RunCaching : public ::testing::Test {
protected:
    void SetUp() override {
        root->addChild(filledRect(0, 0, 120, 40, 0x202020));
        for (int i = 0; i < 4; ++i) still.push_back(root->addChild(filledRect(i * 30, 5, 20, 20, 0x30A0F0)));
        mover = root->addChild(filledRect(0, 28, 10, 10, 0xFFFF00));
        // Being the last child, this black rectangle would cover the left half of the scene. The
        // tests therefore hide it or use it as a mask, which also keeps it from being drawn.
        window = root->addChild(filledRect(0, 0, 60, 40, 0));
    }
    // Moving the marker before each drawing keeps the root changing, so the whole scene cannot be
    // kept as one picture and the still children have to be.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            mover->setX(mover->x() + 1);
            last = snapshot(*root, 120, 40, cached);
        }
    }
    // Compares the picture stored by `frames` with the scene as it is now and draws nothing with
    // the caching renderer. Call `frames` after a change and before this; until its first call
    // `last` is null.
    void expectFresh(const char* what) {
        Renderer fresh;
        fresh.setCaching(false);
        EXPECT_LE(maxChannelDiff(*last, *snapshot(*root, 120, 40, fresh)), 2) << what;
    }
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Shape>> still;
    std::shared_ptr<Shape> mover, window;
    Renderer cached;
    std::shared_ptr<BitmapData> last;
};

TEST_F(RunCaching, StillChildrenAreCompositedAsOnePicture) {
    window->setVisible(false);
    frames(4);
    EXPECT_EQ(cached.lastStats().cachesBuilt, 0);
    EXPECT_EQ(cached.lastStats().objectsDrawn, 1) << "only the root itself is drawn afresh";
    expectFresh("moving beside a cached run");
}

TEST_F(RunCaching, ChangesInsideARunShowAtOnce) {
    window->setVisible(false);
    frames(3);
    still[1]->setAlpha(0.3);
    // A single frame is drawn between change and check, so a run that caught up one frame late
    // would fail.
    frames(1);
    expectFresh("alpha of a run member");
    still[2]->setVisible(false);
    frames(1);
    expectFresh("visibility of a run member");
    still[3]->graphics().clear();
    frames(2);
    expectFresh("drawing of a run member");
}

TEST_F(RunCaching, AMaskMovingOnItsOwnIsFollowed) {
    auto group = root->addChild(std::make_shared<Sprite>());
    for (int i = 0; i < 4; ++i) group->addChild(filledRect(i * 30, 0, 25, 40, 0xF03030));
    group->setMask(window);
    frames(3);
    // The group itself is untouched; what changes is a sibling it uses as its mask. The mask goes
    // from covering x 0 to 60 to covering 30 to 90.
    window->setX(window->x() + 30);
    frames(1);
    expectFresh("the mask moved");
    // Pixel (10, 2) lies above the still squares and the marker, inside the group's first
    // rectangle. A mask left at its old place would show 0xF0 there instead of the background's
    // 0x20.
    EXPECT_EQ(testing::redOf(last->getPixel32(10, 2)), 0x20) << "left of the moved mask: background";
}
}  // namespace
}  // namespace rt
