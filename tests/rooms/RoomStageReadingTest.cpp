// The room stage clip's zone reading, which the room tests play the pictures through, on small
// pictures of its own: which child is taken for each zone, and the edges of the press test.

#include <gtest/gtest.h>

#include "../assets/AssetTestFolder.h"
#include "GameScene.h"
#include "RoomStage.h"
#include "runtime/library/Library.h"

namespace {

using kabemi_test::RoomStage;

// The room stage clip with its holder, and a zone clip as the game's: 100 x 100 around its centre.
constexpr const char* kZone = R"(
StageControll:
  children:
    - {name: playStage, symbol: PlayStage}
PlayStage:
  frames: 1
Zone:
  children:
    - shape: {rect: [-50, -50, 100, 100], fill: "#ff3366"}
Holder:
  children:
    - {name: hitZone, symbol: Zone, x: 300, y: 300}
    - {name: hitZoneSub, symbol: Zone, x: 320, y: 300}
    - {name: capture, symbol: Zone, x: 340, y: 300}
)";

struct ReadingCase {
    const char* name;
    const char* picture;  // the children of symbol Picture
    double hitX;          // where the hit zone found lies (0: none)
    double subX;          // where the sub hit zone found lies (0: none)
    double captureX;      // where the capture found lies (0: none)
    int zoomFrame;        // the frame the zoom zone found zooms to (0: none)
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class ZoneReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ZoneReading, FindsTheZonesOfTheFrame) {
    kabemi_test::AssetTestFolder folder;
    folder.writeLibrary("rooms.yaml", std::string(kZone) + "Picture:\n  frames: 3\n  children:\n" + GetParam().picture);
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    RoomStage room(library, "Picture");
    ASSERT_TRUE(room.picture());
    StageControll& clip = room.clip();
    auto xOf = [](const std::shared_ptr<rt::DisplayObject>& zone) {
        return zone ? zone->localToGlobal({0, 0}).x : 0.0;
    };
    EXPECT_EQ(xOf(clip.hitZoneMC()), GetParam().hitX);
    EXPECT_EQ(xOf(clip.hitZoneSubMC()), GetParam().subX);
    EXPECT_EQ(xOf(clip.captureMC()), GetParam().captureX);
    EXPECT_EQ(clip.checkZoomZone() ? clip.changeGoalFrame : 0, GetParam().zoomFrame);
}

INSTANTIATE_TEST_SUITE_P(
    RoomZones, ZoneReading,
    ::testing::Values(
        ReadingCase{"DirectZones",
                    "    - {name: hitZone, symbol: Zone, x: 100}\n    - {name: hitZoneSub, symbol: Zone, x: 120}\n"
                    "    - {name: capture, symbol: Zone, x: 140}\n",
                    100, 120, 140, 0},
        ReadingCase{"DirectHitZoneBeatsTheHolder",
                    "    - {name: hitZone, symbol: Zone, x: 100}\n    - {name: inHitZone, symbol: Holder}\n", 100, 0, 0,
                    0},
        ReadingCase{"HolderGivesItsZones", "    - {name: inHitZone, symbol: Holder}\n", 300, 320, 340, 0},
        ReadingCase{"PicturesCaptureBeatsTheHolders",
                    "    - {name: inHitZone, symbol: Holder}\n    - {name: capture, symbol: Zone, x: 160}\n", 300, 320,
                    160, 0},
        ReadingCase{"SubZoneAloneIsNoHitZone", "    - {name: hitZoneSub, symbol: Zone, x: 120}\n", 0, 0, 0, 0},
        ReadingCase{"ZoomZoneWithoutFrameZoomsToTwo", "    - {name: zoomZone, symbol: Zone, x: 200}\n", 0, 0, 0, 2},
        ReadingCase{"ZoomZoneNamesItsFrame", "    - {name: zoomZone_3, symbol: Zone, x: 200}\n", 0, 0, 0, 3},
        ReadingCase{"LaterZoomZoneWins",
                    "    - {name: zoomZone_3, symbol: Zone, x: 200}\n    - {name: zoomZone, symbol: Zone, x: 220}\n", 0,
                    0, 0, 2}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

struct TapCase {
    const char* name;
    double x, y;
    bool inside;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class ZoneTap : public ::testing::TestWithParam<TapCase> {};

// A zone 80 x 60 around (100, 200): half sizes 40 and 30, distances cut to whole numbers.
TEST_P(ZoneTap, EdgesCountAsInside) {
    kabemi_test::AssetTestFolder folder;
    folder.writeLibrary("rooms.yaml",
                        std::string(kZone) +
                            "Picture:\n  children:\n"
                            "    - {name: hitZone, symbol: Zone, x: 100, y: 200, scaleX: 0.8, scaleY: 0.6}\n");
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    RoomStage room(library, "Picture");
    ASSERT_TRUE(room.clip().checkHitZone());
    EXPECT_EQ(GameScene::colRecTap({GetParam().x, GetParam().y}, *room.clip().hitZoneMC()), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(RoomZones, ZoneTap,
                         ::testing::Values(TapCase{"Centre", 100, 200, true}, TapCase{"RightEdge", 140, 200, true},
                                           TapCase{"JustPastTheRightEdgeCutsBack", 140.9, 200, true},
                                           TapCase{"PastTheRightEdge", 141, 200, false},
                                           TapCase{"LeftEdge", 60, 200, true},
                                           TapCase{"PastTheLeftEdge", 59, 200, false},
                                           TapCase{"BottomEdge", 100, 230, true},
                                           TapCase{"PastTheTopEdge", 100, 169, false}),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

}  // namespace
