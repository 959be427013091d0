// The zones of every drawn picture are where the room plans put them: each "- hitZone:",
// "- hitZoneSub:", "- capture:" and "- zoomZone:" line of a question's section gives the zone's
// rectangle as "x a–b, y c–d" (on frame 1, or on the frame it names), and the picture's zone of
// that name on that frame covers exactly it.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "RoomPictureCases.h"
#include "RoomStage.h"
#include "runtime/MovieClip.h"
#include "support/FileBytes.h"

namespace {

using kabemi_test::RoomStage;

struct PlannedZone {
    std::string name;
    int frame;
    rt::Rectangle rect;
};

// The planned zones of one question's section of the plan.
std::vector<PlannedZone> plannedZones(const std::string& id) {
    static const std::string plan = readFile(KABEMI_ROOM_PLAN);
    const std::regex heading("^\\*\\*(\\d+_\\d+) — ");
    const std::regex zoneLine(
        "^- (hitZone|hitZoneSub|capture|zoomZone(?:_\\d+)?)(?: \\(frame (\\d+)\\))?: .*?"
        "x (\\d+)–(\\d+), y (\\d+)–(\\d+)");
    std::vector<PlannedZone> zones;
    std::istringstream lines(plan);
    std::string line, section;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, heading)) {
            section = m[1];
        } else if (line.rfind("## ", 0) == 0) {
            section.clear();
        }
        if (section != id || !std::regex_search(line, m, zoneLine)) continue;
        const double x0 = std::stod(m[3]), x1 = std::stod(m[4]), y0 = std::stod(m[5]), y1 = std::stod(m[6]);
        zones.push_back({m[1], m[2].matched ? std::stoi(m[2]) : 1, {x0, y0, x1 - x0, y1 - y0}});
    }
    return zones;
}

class RoomPlan : public ::testing::TestWithParam<std::string> {};

TEST_P(RoomPlan, ZonesAreWhereThePlanPutsThem) {
    const auto planned = plannedZones(GetParam());
    ASSERT_FALSE(planned.empty()) << "the plan gives no zone for " << GetParam();
    RoomStage room(kabemi_test::gameLibrary(), "StageSet" + GetParam());
    ASSERT_TRUE(room.picture());
    StageControll& clip = room.clip();
    for (const auto& zone : planned) {
        ASSERT_LE(zone.frame, room.picture()->totalFrames()) << zone.name;
        room.showFrame(zone.frame);
        const auto& found = zone.name == "hitZone"      ? clip.hitZoneMC()
                            : zone.name == "hitZoneSub" ? clip.hitZoneSubMC()
                            : zone.name == "capture"    ? clip.captureMC()
                                                        : clip.zoomZoneMC();
        ASSERT_TRUE(found) << zone.name << " on frame " << zone.frame;
        if (zone.name.rfind("zoomZone", 0) == 0) {
            EXPECT_EQ(found->name(), zone.name);
        }
        const rt::Rectangle r = RoomStage::stageRect(*found);
        EXPECT_NEAR(r.left(), zone.rect.left(), 0.5) << zone.name << " on frame " << zone.frame;
        EXPECT_NEAR(r.right(), zone.rect.right(), 0.5) << zone.name << " on frame " << zone.frame;
        EXPECT_NEAR(r.top(), zone.rect.top(), 0.5) << zone.name << " on frame " << zone.frame;
        EXPECT_NEAR(r.bottom(), zone.rect.bottom(), 0.5) << zone.name << " on frame " << zone.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomPlan, ::testing::ValuesIn(kabemi_test::questionIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "StageSet" + info.param; });

}  // namespace
