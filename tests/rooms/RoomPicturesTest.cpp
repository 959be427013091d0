// Every question's room picture played through the zone reading: the answer spot is reached
// (zooming where the picture needs it) and takes a tap at its centre, so does the second answer
// region, and the point of the picture farthest from both misses. The art layers line up with
// the stage, and every zone stays inside the picture and out of sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RoomPictureCases.h"
#include "RoomZoneReading.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"
#include "runtime/library/SvgArt.h"

namespace {

using kabemi_test::RoomZoneReading;

// The stage rectangle a room picture fills, between the header and the answer button.
constexpr rt::Rectangle kPictureArea{0, 180, 640, 760};

rt::Point centreOf(const rt::DisplayObject& zone) { return zone.localToGlobal({0, 0}); }

double distanceTo(const rt::Rectangle& r, rt::Point p) {
    const double dx = std::max({r.left() - p.x, 0.0, p.x - r.right()});
    const double dy = std::max({r.top() - p.y, 0.0, p.y - r.bottom()});
    return std::hypot(dx, dy);
}

class RoomPicture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        picture = kabemi_test::gameLibrary().createAs<rt::MovieClip>("StageSet" + GetParam());
        ASSERT_TRUE(picture);
        // The room stage clip's holder sits at the stage origin: pictures are drawn in stage
        // coordinates.
        stage.addChild(picture);
    }

    // Zooms, as a player would, until the current frame has a hit zone: each zoom is a tap at
    // the zoom zone's centre. False when a frame has neither.
    bool reachHitZone() {
        zones.read(*picture);
        for (int step = 0; !zones.hitZone() && step < picture->totalFrames(); ++step) {
            if (!zones.zoomZone()) return false;
            EXPECT_TRUE(RoomZoneReading::tapIsIn(*zones.zoomZone(), centreOf(*zones.zoomZone())));
            picture->gotoAndStop(zones.zoomFrame());
            zones.read(*picture);
        }
        return zones.hitZone() != nullptr;
    }

    // A confirmed spot: a tap in the zoom zone would zoom instead of answering.
    bool answers(rt::Point tap) const {
        if (zones.zoomZone() && RoomZoneReading::tapIsIn(*zones.zoomZone(), tap)) return false;
        if (RoomZoneReading::tapIsIn(*zones.hitZone(), tap)) return true;
        return zones.hitZoneSub() && RoomZoneReading::tapIsIn(*zones.hitZoneSub(), tap);
    }

    rt::Stage stage;
    std::shared_ptr<rt::MovieClip> picture;
    RoomZoneReading zones;
};

TEST_P(RoomPicture, TapAtTheHitZonesCentreAnswers) {
    ASSERT_TRUE(reachHitZone()) << "no frame reached by zooming has a hitZone";
    EXPECT_TRUE(answers(centreOf(*zones.hitZone()))) << "on frame " << picture->currentFrame();
}

TEST_P(RoomPicture, TapAtTheSubZonesCentreAnswers) {
    ASSERT_TRUE(reachHitZone());
    if (!zones.hitZoneSub()) GTEST_SKIP() << "one answer region only";
    EXPECT_TRUE(answers(centreOf(*zones.hitZoneSub()))) << "on frame " << picture->currentFrame();
}

TEST_P(RoomPicture, TapFarthestFromTheAnswerMisses) {
    ASSERT_TRUE(reachHitZone());
    std::vector<rt::Rectangle> answers_ = {RoomZoneReading::stageRect(*zones.hitZone())};
    if (zones.hitZoneSub()) answers_.push_back(RoomZoneReading::stageRect(*zones.hitZoneSub()));
    rt::Point farthest{};
    double best = -1;
    for (double y = kPictureArea.top(); y <= kPictureArea.bottom(); y += 4)
        for (double x = kPictureArea.left(); x <= kPictureArea.right(); x += 4) {
            double nearest = 1e9;
            for (const auto& r : answers_) nearest = std::min(nearest, distanceTo(r, {x, y}));
            if (nearest > best) best = nearest, farthest = {x, y};
        }
    EXPECT_FALSE(answers(farthest)) << "at " << farthest.x << ", " << farthest.y;
}

// Each art layer is placed at the stage origin and measures exactly the stage down to the
// picture's bottom edge; anything else shifts the layer against the zones and the other layers.
TEST_P(RoomPicture, ArtLayersLineUpWithTheStage) {
    for (int frame = 1; frame <= picture->totalFrames(); ++frame) {
        picture->gotoAndStop(frame);
        int layers = 0;
        for (const auto& child : picture->children()) {
            if (!rt::as<rt::library::SvgArt>(child)) continue;
            ++layers;
            const rt::Rectangle box = child->getBounds(picture.get());
            EXPECT_NEAR(box.x, 0, 0.01) << "frame " << frame;
            EXPECT_NEAR(box.y, 0, 0.01) << "frame " << frame;
            EXPECT_NEAR(box.width, 640, 0.01) << "frame " << frame;
            EXPECT_NEAR(box.height, 940, 0.01) << "frame " << frame;
        }
        EXPECT_GT(layers, 0) << "frame " << frame << " draws no room";
    }
}

TEST_P(RoomPicture, ZonesStayInsideThePictureAndUnseen) {
    for (int frame = 1; frame <= picture->totalFrames(); ++frame) {
        picture->gotoAndStop(frame);
        zones.read(*picture);
        for (const auto& zone : {zones.hitZone(), zones.hitZoneSub(), zones.capture(), zones.zoomZone()}) {
            if (!zone) continue;
            const rt::Rectangle r = RoomZoneReading::stageRect(*zone);
            EXPECT_TRUE(r.left() >= kPictureArea.left() && r.top() >= kPictureArea.top() &&
                        r.right() <= kPictureArea.right() && r.bottom() <= kPictureArea.bottom())
                << zone->name() << " on frame " << frame;
            EXPECT_GE(std::min(r.width, r.height), 60) << zone->name() << " on frame " << frame;
            EXPECT_FALSE(zone->visible()) << zone->name() << " on frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomPicture, ::testing::ValuesIn(kabemi_test::questionsWithPictures()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "StageSet" + info.param; });

}  // namespace
