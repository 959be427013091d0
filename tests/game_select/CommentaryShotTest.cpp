#include <gtest/gtest.h>

#include <fstream>

#include "Select/Commentary.h"
#include "SelectFixture.h"
#include "runtime/BitmapData.h"
#include "runtime/library/Library.h"

namespace {

// Two room pictures on the last of their two frames: a blue room with a red spot at (100, 200),
// 50 x 40. One marks the spot with a capture zone (beside a larger answer zone), the other only
// with its answer zone.
constexpr const char* kRooms = R"(
StageSetShotCapture_1:
  frames: 2
  layers:
    - &room
      name: room
      keys:
        - {frame: 1, shape: {rect: [0, 0, 640, 1120], fill: "#00ff00"}}
        - frame: 2
          shape:
            - {rect: [0, 0, 640, 1120], fill: "#0000ff"}
            - {rect: [100, 200, 50, 40], fill: "#ff0000"}
    - name: zones
      keys:
        - {frame: 1, name: capture, shape: {rect: [-25, -20, 50, 40], fill: "#ffffff"}, x: 125, y: 220}
    - name: answer
      keys:
        - {frame: 1, name: hitZone, shape: {rect: [-100, -100, 200, 200], fill: "#ffffff"}, x: 125, y: 220}
StageSetShotHit_1:
  frames: 2
  layers:
    - *room
    - name: answer
      keys:
        - {frame: 1, name: hitZone, shape: {rect: [-25, -20, 50, 40], fill: "#ffffff"}, x: 125, y: 220}
)";

struct ShotCase {
    const char* name;
    const char* captureId;
};

class CommentaryShotTest : public SelectTest, public ::testing::WithParamInterface<ShotCase> {
protected:
    // After the game has loaded its own library.
    void loadRooms() {
        std::filesystem::path file = dir / "rooms.yaml";
        std::ofstream(file) << kRooms;
        rt::Library::shared().loadFile(file);
    }
};

}  // namespace

// The zone fills the picture: its red spot, on the last frame, with the zone itself not drawn.
TEST_P(CommentaryShotTest, TheScreenshotIsTheZoneOfTheRoomsLastFrame) {
    openSelect();
    loadRooms();
    auto shot = Commentary::screenshot(GetParam().captureId);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 50);
    EXPECT_EQ(shot->height(), 40);
    EXPECT_FALSE(shot->transparent());
    for (auto [x, y] : {std::pair{1, 1}, std::pair{25, 20}, std::pair{48, 38}})
        EXPECT_EQ(shot->getPixel32(x, y), 0xFFFF0000u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Zones, CommentaryShotTest,
                         ::testing::Values(ShotCase{"capture_zone", "ShotCapture_1"},
                                           ShotCase{"answer_zone", "ShotHit_1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectTest, ARoomPictureTheLibraryLacksGivesNoScreenshot) {
    openSelect();
    EXPECT_EQ(Commentary::screenshot("NoSuchRoom_1"), nullptr);
}
