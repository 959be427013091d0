// Every question's room picture played through the room stage clip: the answer spot is reached
// (zooming where the picture needs it) and a press at its centre is judged right, so is one at
// the second answer region's centre, and one at the point of the picture farthest from both is
// judged wrong. The art layers line up with the stage, and every zone stays inside the picture
// and out of sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "GameScene.h"
#include "RoomPictureCases.h"
#include "RoomStage.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/library/SvgArt.h"

namespace {

using kabemi_test::RoomStage;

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
        room = std::make_unique<RoomStage>(kabemi_test::gameLibrary(), "StageSet" + GetParam());
        ASSERT_TRUE(room->picture()) << "no picture StageSet" << GetParam();
        picture = room->picture();
    }

    // Zooms, as a player would, until the current frame has a hit zone: each zoom is a press at
    // the zoom zone's centre, then the zoom button. False when a frame has neither.
    bool reachHitZone() {
        StageControll& clip = room->clip();
        for (int step = 0; !clip.checkHitZone() && step < picture->totalFrames(); ++step) {
            if (!clip.checkZoomZone()) return false;
            EXPECT_TRUE(GameScene::isInZoomZone(centreOf(*clip.zoomZoneMC()), *clip.zoomZoneMC()));
            room->zoom();
        }
        return clip.checkHitZone();
    }

    std::unique_ptr<RoomStage> room;
    std::shared_ptr<rt::MovieClip> picture;
};

TEST_P(RoomPicture, TapAtTheHitZonesCentreAnswers) {
    ASSERT_TRUE(reachHitZone()) << "no frame reached by zooming has a hitZone";
    EXPECT_TRUE(room->answers(centreOf(*room->clip().hitZoneMC()))) << "on frame " << picture->currentFrame();
}

TEST_P(RoomPicture, TapAtTheSubZonesCentreAnswers) {
    ASSERT_TRUE(reachHitZone());
    if (!room->clip().isHitZoneSub()) GTEST_SKIP() << "one answer region only";
    EXPECT_TRUE(room->answers(centreOf(*room->clip().hitZoneSubMC()))) << "on frame " << picture->currentFrame();
}

TEST_P(RoomPicture, TapFarthestFromTheAnswerMisses) {
    ASSERT_TRUE(reachHitZone());
    StageControll& clip = room->clip();
    std::vector<rt::Rectangle> answers_ = {RoomStage::stageRect(*clip.hitZoneMC())};
    if (clip.isHitZoneSub()) answers_.push_back(RoomStage::stageRect(*clip.hitZoneSubMC()));
    rt::Point farthest{};
    double best = -1;
    for (double y = kPictureArea.top(); y <= kPictureArea.bottom(); y += 4)
        for (double x = kPictureArea.left(); x <= kPictureArea.right(); x += 4) {
            double nearest = 1e9;
            for (const auto& r : answers_) nearest = std::min(nearest, distanceTo(r, {x, y}));
            if (nearest > best) best = nearest, farthest = {x, y};
        }
    EXPECT_FALSE(room->answers(farthest)) << "at " << farthest.x << ", " << farthest.y;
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
    StageControll& clip = room->clip();
    for (int frame = 1; frame <= picture->totalFrames(); ++frame) {
        room->showFrame(frame);
        for (const auto& zone : {clip.hitZoneMC(), clip.hitZoneSubMC(), clip.captureMC(), clip.zoomZoneMC()}) {
            if (!zone) continue;
            const rt::Rectangle r = RoomStage::stageRect(*zone);
            EXPECT_TRUE(r.left() >= kPictureArea.left() && r.top() >= kPictureArea.top() &&
                        r.right() <= kPictureArea.right() && r.bottom() <= kPictureArea.bottom())
                << zone->name() << " on frame " << frame;
            EXPECT_GE(std::min(r.width, r.height), 60) << zone->name() << " on frame " << frame;
            EXPECT_FALSE(zone->visible()) << zone->name() << " on frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomPicture, ::testing::ValuesIn(kabemi_test::questionIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "StageSet" + info.param; });

}  // namespace
