#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Helpers.h"
#include "runtime/TextField.h"

namespace rt {
namespace {

// A panel of text on a stage of its own, as a popup shows it.
struct TextPanel {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> panel;
    std::shared_ptr<TextField> text;

    TextPanel() {
        stage->setColor(0xF0E0D0);
        panel = stage->addChild(std::make_shared<Sprite>());
        panel->setX(120);
        panel->setY(300);
        text = panel->addChild(std::make_shared<TextField>());
        TextFormat format;
        format.size = 28;
        format.color = 0x302010;
        text->setDefaultTextFormat(format);
        text->setMultiline(true);
        text->setWordWrap(true);
        text->setWidth(400);
        text->setHeight(200);
        text->setText("ドアの向こうで誰かが話している。聞こえるのは壁の薄さのせい。");
    }
    void scaleTo(double scale) {
        panel->setScaleX(scale);
        panel->setScaleY(scale);
    }
};

// The panel scaling in steps, as a popup opens, drawn frame after frame by one renderer.
class ScalingText : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 560;  // half scale: 2 points a pixel

    void SetUp() override { window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH); }
    void TearDown() override { cairo_surface_destroy(window); }

    // Draws a frame at `scale`; its counts go to `stats`.
    void frameAt(double scale) {
        shown.scaleTo(scale);
        renderer.renderStage(*stage, window);
        stats.push_back(renderer.lastStats());
    }

    TextPanel shown;
    std::shared_ptr<Stage>& stage = shown.stage;
    std::shared_ptr<TextField>& text = shown.text;
    cairo_surface_t* window = nullptr;
    Renderer renderer;
    std::vector<RenderStats> stats;
};

// The number of objects a frame draws afresh when nothing comes from a picture.
int objectsWithoutPictures(const Stage& stage, cairo_surface_t* window) {
    Renderer plain;
    plain.setCaching(false);
    plain.renderStage(stage, window);
    return plain.lastStats().objectsDrawn;
}

// The text is drawn from one picture while its scale changes, made on its first frame at the
// scale it rests at (its glyphs are the ones it then shows), and exactly on the first frame after
// the scale stops (the panel then the stage's first still child, over the stage's colour).
TEST_F(ScalingText, IsDrawnFromOnePictureAtItsRestingScaleWhileItsScaleChanges) {
    // (A text that starts shrinking from rest is pictured at its resting scale.)
    TextPanel atRest;
    Renderer fromRest;
    for (double scale : {1.0, 0.99}) {
        atRest.scaleTo(scale);
        fromRest.renderStage(*atRest.stage, window);
    }
    const std::size_t restingBytes = fromRest.pictureBytes();
    ASSERT_GT(restingBytes, 0u);
    for (int step = 0; step <= 8; ++step) frameAt(0.9 + 0.0125 * step);
    EXPECT_EQ(stats[0].cachesBuilt, 1) << "the picture made on the first frame";
    EXPECT_EQ(renderer.pictureBytes(), restingBytes) << "at the size of the text at rest";
    const int drawnAfresh = objectsWithoutPictures(*stage, window);
    for (std::size_t step = 1; step < stats.size(); ++step) {
        EXPECT_EQ(stats[step].cachesBuilt, 0) << "step " << step;
        EXPECT_EQ(stats[step].objectsDrawn, drawnAfresh - 1) << "step " << step << ": the text drawn again";
    }
    frameAt(1.0);
    EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2) << "once it stopped";
    frameAt(1.0);
    EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2) << "once it stopped";
}

// Enlarged much past the size its picture was made at, the text gets a new picture rather than
// a blurred one; a text whose words change is drawn afresh.
TEST_F(ScalingText, GrowingFarOrChangingItIsDrawnAgain) {
    for (int step = 0; step <= 10; ++step) frameAt(1.0 + 0.1 * step);
    int madeAgain = 0;
    for (std::size_t step = 2; step < stats.size(); ++step) madeAgain += stats[step].cachesBuilt;
    EXPECT_GE(madeAgain, 2) << "a new picture each time it grew past its picture's size by more than a little";
    stats.clear();
    frameAt(1.5);
    text->setText("別の言葉");
    frameAt(1.45);
    EXPECT_EQ(stats[1].objectsDrawn, stats[0].objectsDrawn + 1) << "the changed text drawn afresh";
    frameAt(1.45);
    frameAt(1.45);
    EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2);
}

// A text first seen squashed flat (a panel flipping open) draws nothing, and is drawn as it is
// once it unfolds.
TEST_F(ScalingText, FirstSeenFlatItDrawsNothingThenShows) {
    text->setScaleY(0);
    frameAt(1.0);
    EXPECT_EQ(stats[0].cachesBuilt, 0) << "nothing to picture while flat";
    text->setScaleY(1);
    frameAt(1.0);
    frameAt(1.0);
    EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2);
}

}  // namespace
}  // namespace rt
