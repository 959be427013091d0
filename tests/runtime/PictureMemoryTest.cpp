#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Helpers.h"
#include "runtime/MappedSurface.h"
#include "runtime/PictureMemory.h"

namespace rt {
namespace {

using testing::filledRect;

// 100 x 100 pixels: 40,000 bytes (large enough to be mapped apart from the heap).
constexpr int kSide = 100;
constexpr std::size_t kBytes = kSide * kSide * 4;

std::uint32_t pixelOf(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Over the budget, the pictures out of use longest go first, until the rest fit; a released
// picture has no surface, and what it held no longer counts.
TEST(PictureMemoryTest, OverTheBudgetThoseOutOfUseLongestGoFirst) {
    auto memory = std::make_shared<PictureMemory>(3 * kBytes);
    std::vector<std::unique_ptr<PictureMemory::Pixels>> pictures;
    for (int i = 0; i < 5; ++i) {
        pictures.push_back(memory->allocate(kSide, kSide));
        memory->nextFrame();
    }
    EXPECT_EQ(memory->bytes(), 5 * kBytes);
    pictures[0]->use();  // in use again: now the last but one out of use
    memory->nextFrame();
    memory->trim();
    EXPECT_EQ(memory->bytes(), 3 * kBytes);
    EXPECT_NE(pictures[0]->surface(), nullptr);
    EXPECT_EQ(pictures[1]->surface(), nullptr);
    EXPECT_EQ(pictures[2]->surface(), nullptr);
    EXPECT_NE(pictures[3]->surface(), nullptr);
    EXPECT_NE(pictures[4]->surface(), nullptr);
    pictures.erase(pictures.begin() + 1);  // a released picture's going changes nothing
    EXPECT_EQ(memory->bytes(), 3 * kBytes);
    pictures.clear();
    EXPECT_EQ(memory->bytes(), 0u);
}

// What the frame being drawn uses stays, however far over the budget: dropping it would only
// have it drawn again on the next frame.
TEST(PictureMemoryTest, NothingUsedInTheCurrentFrameGoes) {
    auto memory = std::make_shared<PictureMemory>(kBytes);
    memory->nextFrame();
    auto made = memory->allocate(kSide, kSide);
    auto old = memory->allocate(kSide, kSide);
    auto used = memory->allocate(kSide, kSide);
    memory->nextFrame();
    made = memory->allocate(kSide, kSide);  // made in this frame
    used->use();
    memory->trim();
    EXPECT_EQ(old->surface(), nullptr);
    EXPECT_NE(made->surface(), nullptr);
    EXPECT_NE(used->surface(), nullptr);
    EXPECT_EQ(memory->bytes(), 2 * kBytes) << "over the budget, with only what is in use";
}

// Pixels kept by objects that outlive their renderer keep the memory they are counted in.
TEST(PictureMemoryTest, PicturesOutliveTheirMemorysOwner) {
    std::unique_ptr<PictureMemory::Pixels> kept;
    {
        auto memory = std::make_shared<PictureMemory>(kBytes);
        kept = memory->allocate(kSide, kSide);
    }
    ASSERT_NE(kept->surface(), nullptr);
    kept.reset();
}

// Large surfaces and small ones, mapped or from the heap, are fresh, transparent and drawable;
// sizes Cairo cannot make give its surface in error rather than a crash.
TEST(MappedSurfaceTest, SurfacesAreTransparentAndDrawableWhateverTheirSize) {
    for (int side : {1, 8, kSide, 1500}) {
        SCOPED_TRACE(std::to_string(side));
        cairo_surface_t* s = createMappedSurface(side, side);
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(pixelOf(s, side - 1, side - 1), 0u);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_EQ(pixelOf(s, side - 1, side - 1), 0xFFFF0000u);
        cairo_surface_destroy(s);
    }
    cairo_surface_t* none = createMappedSurface(0, 0);
    cairo_surface_destroy(none);
    cairo_surface_t* huge = createMappedSurface(40000, 40000);
    EXPECT_NE(cairo_surface_status(huge), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(huge);
}

// Panels cached as pictures, as large as the window, shown one at a time: those out of sight go
// once the renderer holds more than its budget, and a panel shown again (in the second round,
// long after its picture went) gets a new picture and is drawn as it was.
class PictureBudget : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 280;  // a quarter scale: 4 points a pixel
    static constexpr int kPanels = 12;

    void SetUp() override {
        window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        stage->addChild(filledRect(0, 0, 640, 1120, 0x223344));
        for (int i = 0; i < kPanels; ++i) {
            auto panel = stage->addChild(std::make_shared<Sprite>());
            panel->addChild(filledRect(0, 0, 640, 1120, 0x101010 * (i + 1)));
            panel->addChild(filledRect(40.0 * i, 100, 80, 80, 0xFFFFFF));
            panel->setCacheAsBitmap(true);
            panel->setVisible(false);
            panels.push_back(panel);
        }
    }
    void TearDown() override { cairo_surface_destroy(window); }

    // Shows only `panel` for `frames` frames, each checked; `built` counts the pictures made.
    void show(int panel, int frames) {
        for (auto& p : panels) p->setVisible(false);
        panels[panel]->setVisible(true);
        built = 0;
        for (int i = 0; i < frames; ++i) {
            renderer.renderStage(*stage, window);
            built += renderer.lastStats().cachesBuilt;
            EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2) << "panel " << panel;
        }
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<std::shared_ptr<Sprite>> panels;
    cairo_surface_t* window = nullptr;
    Renderer renderer;
    int built = 0;
};

TEST_F(PictureBudget, PicturesOutOfSightGoPastTheBudgetAndComeBackWhenShown) {
    ASSERT_GT(std::size_t(kPanels) * kW * kH * 4, renderer.pictureBudget()) << "all the panels' pictures fit";
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kPanels; ++i) {
            show(i, 3);
            EXPECT_GE(built, 1) << "panel " << i << "'s picture";
            EXPECT_LE(renderer.pictureBytes(), renderer.pictureBudget()) << "after panel " << i;
        }
    }
}

// A panel much taller than the window, cached (under a cursor moving every frame): while it has
// never moved its picture holds only what shows in the window; once it moves in sight its picture
// reaches into the margin around the window, made once and then moved with it as it scrolls.
TEST(PictureExtent, AStillPictureHoldsTheWindowAndAScrollingOneItsMargin) {
    constexpr int kW = 160, kH = 280;  // a quarter scale: 4 points a pixel
    constexpr std::size_t kWindowBytes = std::size_t(kW) * kH * 4;
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    auto stage = std::make_shared<Stage>();
    stage->setColor(0x223344);
    auto cursor = stage->addChild(filledRect(0, 0, 16, 16, 0xFFEE00));
    auto panel = stage->addChild(std::make_shared<Sprite>());
    for (int row = 0; row < 30; ++row) panel->addChild(filledRect(20, row * 100, 600, 80, 0x101010 * (row % 12 + 1)));
    panel->setCacheAsBitmap(true);
    Renderer renderer;
    auto frame = [&] {
        cursor->setX(cursor->x() + 16);
        renderer.renderStage(*stage, window);
    };
    for (int still = 0; still < 3; ++still) frame();
    EXPECT_EQ(testing::differenceFromFreshDrawing(*stage, window), 0);
    // (With a pixel of room around.)
    EXPECT_LE(renderer.pictureBytes(), std::size_t(kW + 2) * (kH + 2) * 4) << "a still picture past the window";
    int built = 0;
    for (int scroll = 0; scroll < 8; ++scroll) {
        panel->setY(panel->y() - 40);
        frame();
        built += renderer.lastStats().cachesBuilt;
    }
    EXPECT_LE(built, 1) << "the panel's picture made again once, with its margin";
    EXPECT_GT(renderer.pictureBytes(), kWindowBytes * 6 / 5) << "the panel's picture reaches past the window";
    frame();
    EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2);
    cairo_surface_destroy(window);
}

}  // namespace
}  // namespace rt
