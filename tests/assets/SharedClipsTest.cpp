// The game's own shared clips from the real library: they load cleanly and carry the frame
// behaviours the screens rely on.

#include <gtest/gtest.h>

#include "AssetTestFolder.h"
#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"
#include "runtime/library/AssetChecker.h"
#include "runtime/library/Library.h"

namespace {

// The library is loaded once and shared by the tests of this suite. Each test creates clips of its
// own from it and must leave the library itself unchanged, or the result would depend on the order
// of the tests.
class SharedClips : public ::testing::Test {
protected:
    // The load result is only stored here; the first test below checks it, so a faulty library
    // shows up as a list of problems instead of stopping the suite's set-up.
    static void SetUpTestSuite() {
        library = new rt::Library;
        loaded = library->loadInstalled(KABEMI_INSTALLED_DIR);
    }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }
    static rt::Library* library;
    static bool loaded;
};

rt::Library* SharedClips::library = nullptr;
bool SharedClips::loaded = false;

// Problems from loading and from the checker are added as separate failures, so a single run lists
// them all rather than stopping at the first.
TEST_F(SharedClips, RealLibraryLoadsAndChecksClean) {
    EXPECT_TRUE(loaded);
    for (const auto& p : library->problems()) ADD_FAILURE() << p.describe();
    auto report = rt::library::checkLibrary(*library);
    for (const auto& p : report.problems) ADD_FAILURE() << p.describe();
    for (const char* name : {"Loading", "DummyMC", "HitZone", "IconEye"}) EXPECT_TRUE(library->has(name)) << name;
}

TEST_F(SharedClips, LoadingHidesOnFrameOneAndPlaysThroughToEighteen) {
    auto stage = std::make_shared<rt::Stage>();
    auto loading = library->createAs<rt::MovieClip>("Loading");
    ASSERT_TRUE(loading);
    stage->addChild(loading);
    EXPECT_EQ(loading->totalFrames(), 18);
    EXPECT_EQ(loading->currentFrame(), 1);
    // The clip is already hidden and stopped before any tick, so the actions of frame 1 have taken
    // effect by the time it is on the stage.
    EXPECT_FALSE(loading->visible());
    EXPECT_FALSE(loading->isPlaying());
    auto inner = rt::as<rt::MovieClip>(loading->getChildByName("_in"));
    ASSERT_TRUE(inner) << "the controller holds _in at its frame 1";
    stage->tick();
    EXPECT_EQ(loading->currentFrame(), 1) << "stopped on frame 1";

    loading->setX(320);
    loading->setY(560);
    // The jump acts at once: the clip is visible on the next line without a tick in between.
    loading->gotoAndPlay(2);
    EXPECT_TRUE(loading->visible());
    // Nine ticks, one frame each, bring the clip from frame 2 to frame 11.
    for (int f = 3; f <= 11; ++f) stage->tick();
    EXPECT_EQ(loading->currentFrame(), 11);
    // The pointers are compared, so a child that was rebuilt at some keyframe would fail even if
    // it looked the same.
    EXPECT_EQ(loading->getChildByName("_in"), inner) << "the same mark all the way";
    // Closed: the walls cover the whole stage.
    rt::BitmapData shot(64, 112, false, 0xFF000000);
    // A tenth of 640 by 1120 is the 64 by 112 bitmap, and the offset puts the clip's origin in its
    // centre: x -320 lands on column 0. The clip's position of 320, 560 plays no part, because the
    // matrix is given here in place of the clip's own.
    rt::Matrix toShot = rt::Matrix::scaling(0.1, 0.1);
    toShot.tx = 32;
    toShot.ty = 56;
    shot.draw(*loading, toShot);
    // The bitmap starts out black, so a black sample is a gap between the walls. Every eighth
    // pixel is tested both ways, 14 rows of 8 samples.
    for (int y = 0; y < 112; y += 8)
        for (int x = 0; x < 64; x += 8) ASSERT_NE(shot.getPixel(x, y), 0x000000u) << x << "," << y;

    loading->gotoAndStop(11);  // the controller holds it here while the scenes swap
    loading->play();
    // Seven ticks lead from frame 11 to 18. Playing has to resume from the held frame and not
    // start over.
    for (int f = 12; f <= 18; ++f) stage->tick();
    EXPECT_EQ(loading->currentFrame(), 18);
    EXPECT_FALSE(loading->isPlaying());
    // The clip removes itself from the stage; the local shared pointer keeps it alive for this
    // check.
    EXPECT_EQ(loading->parent(), nullptr) << "frame 18 takes it off the display";
}

// The clip is never put on a stage: gotoAndStop places the walls by itself, so no ticks are
// needed, and the bounds are in the clip's own coordinates with the origin in the middle.
TEST_F(SharedClips, LoadingWallsOpenAndClose) {
    auto loading = library->createAs<rt::MovieClip>("Loading");
    loading->gotoAndStop(2);
    rt::Rectangle open = loading->getBounds(nullptr);
    loading->gotoAndStop(10);
    rt::Rectangle closed = loading->getBounds(nullptr);
    EXPECT_LE(closed.left(), -320);
    EXPECT_GE(closed.right(), 320);
    EXPECT_LE(closed.top(), -560);
    EXPECT_GE(closed.bottom(), 560);
    EXPECT_LT(open.left(), -640) << "on frame 2 the walls start outside the stage";
    // Closing eases in: halfway through the frames the wall has not yet come halfway.
    loading->gotoAndStop(6);
    // Frame 6 is halfway between 2 and 10. A steady motion from -660 to -320 would be at -490
    // here, so an x below that shows the slow start.
    double x = loading->getChildByName("leftWall")->x();
    EXPECT_GT(x, -660);
    EXPECT_LT(x, (-660 + -320) / 2.0);
    // The walls mirror each other with an offset of 320: with the left wall at -320 the right one
    // is at 0, and at -660 it is at 340.
    EXPECT_DOUBLE_EQ(loading->getChildByName("rightWall")->x(), -x - 320);
}

// The child is hidden but serves as the hit area, and a press on it is reported as a press on the
// parent clip.
TEST_F(SharedClips, DummyPressAreaTakesPressesThroughItsHiddenChild) {
    auto stage = std::make_shared<rt::Stage>();
    auto dummy = library->createAs<rt::MovieClip>("DummyMC");
    ASSERT_TRUE(dummy);
    stage->addChild(dummy);
    dummy->setX(200);
    dummy->setY(300);
    auto child = dummy->getChildByName("dummy");
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->visible());
    EXPECT_EQ(dummy->hitArea(), child);
    // With the clip at 200, 300 this point is 30 to the right and 20 down, inside the area; the
    // next one is 60 to the right and outside.
    EXPECT_EQ(stage->hitTarget(230, 320), dummy.get());
    EXPECT_NE(stage->hitTarget(260, 300), dummy.get());
    rt::BitmapData shot(640, 1120, true, 0);
    shot.draw(*dummy, dummy->matrix());
    // The bitmap starts fully transparent, so anything drawn would count as ink.
    EXPECT_EQ(kabemi_test::inkPixels(shot), 0) << "the press area is invisible";
}

TEST_F(SharedClips, HitZoneHidesItselfAndMeasuresOneHundred) {
    auto zone = library->createAs<rt::MovieClip>("HitZone");
    ASSERT_TRUE(zone);
    EXPECT_FALSE(zone->visible());
    auto b = zone->getBounds(nullptr);
    // The game reads a zone's region from its position (the centre) and its size.
    EXPECT_DOUBLE_EQ(b.x, -50);
    EXPECT_DOUBLE_EQ(b.y, -50);
    EXPECT_DOUBLE_EQ(b.width, 100);
    EXPECT_DOUBLE_EQ(b.height, 100);
    // Scaling is how a zone gets its size: 1.5 times the basic 100 gives 150, even though the zone
    // is hidden.
    zone->setScaleX(1.5);
    EXPECT_DOUBLE_EQ(zone->width(), 150);
}

TEST_F(SharedClips, EyeIconPlaysAndDrawsInk) {
    auto stage = std::make_shared<rt::Stage>();
    auto eye = library->createAs<rt::MovieClip>("IconEye");
    ASSERT_TRUE(eye);
    stage->addChild(eye);
    eye->setX(100);
    eye->setY(100);
    EXPECT_TRUE(eye->isPlaying());
    // The width is taken before the ticks, so the growth is measured against the clip's own first
    // frame.
    double before = eye->width();
    for (int i = 0; i < 11; ++i) stage->tick();
    EXPECT_GT(eye->width(), before * 1.05) << "it breathes";
    rt::BitmapData shot(200, 200, true, 0);
    shot.draw(*eye, eye->matrix());
    EXPECT_GT(kabemi_test::inkPixels(shot), 3000);
    // The corner is still fully transparent, so the ink counted above comes from an icon that
    // leaves the edge free, not from a filled background.
    EXPECT_EQ(shot.getPixel32(5, 5), 0u);
}

}  // namespace
