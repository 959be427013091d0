// The room picture rule of the asset check: each fault of a small picture is reported once, with
// the zone, the frame and what is wrong; a sound picture (a capture may lie under a zoom zone) and
// the game's own pictures give none.

#include <gtest/gtest.h>

#include <filesystem>

#include "RoomPictureRule.h"
#include "runtime/library/Library.h"

namespace {

using app::RoomPictureRule;
using rt::library::AssetProblem;

// The shared clips (HitZone) and the fixture pictures, in a library of their own.
rt::Library& faultLibrary() {
    static rt::Library* library = [] {
        auto* l = new rt::Library;
        const std::filesystem::path installed = KABEMI_INSTALLED_DIR;
        l->setArtFolder(installed / "art");
        l->loadFile(installed / "library" / "common.yaml");
        l->loadFile(KABEMI_FIXTURE_ZONE_FAULTS);
        return l;
    }();
    return *library;
}

std::vector<AssetProblem> problemsOf(const std::string& symbol) {
    static const std::vector<AssetProblem> all = [] {
        std::vector<AssetProblem> found;
        RoomPictureRule(faultLibrary()).check(found);
        return found;
    }();
    std::vector<AssetProblem> mine;
    for (const auto& p : all)
        if (p.symbol == symbol) mine.push_back(p);
    return mine;
}

struct Fault {
    const char* symbol;
    const char* message;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.symbol; }

class RoomPictureFault : public ::testing::TestWithParam<Fault> {};

TEST_P(RoomPictureFault, IsReportedOnce) {
    const auto problems = problemsOf(GetParam().symbol);
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0].describe());
    EXPECT_NE(problems[0].message.find(GetParam().message), std::string::npos) << problems[0].describe();
    EXPECT_NE(problems[0].file.find("zone_faults.yaml"), std::string::npos) << problems[0].describe();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoomPictureFault,
    ::testing::Values(
        Fault{"StageSetOutside", "hitZone on frame 1 reaches outside the picture area"},
        Fault{"StageSetHolderOutside", "inHitZone.hitZone on frame 1 reaches outside the picture area"},
        Fault{"StageSetSmall", "hitZoneSub on frame 1 is smaller than 60 x 60 (50 x 100)"},
        Fault{"StageSetOverlap", "hitZone overlaps zoomZone on frame 1"},
        Fault{"StageSetSeen", "hitZone on frame 1 would be seen"},
        Fault{"StageSetSeenInHolder", "inHitZone.capture on frame 1 would be seen"},
        Fault{"StageSetNoStop", "does not stop on frame 1"},
        Fault{"StageSetNoHit", "has no hitZone"},
        Fault{"StageSetZoomPastEnd", "zoomZone_3 on frame 1 zooms to frame 3, which the picture does not have"}),
    [](const auto& info) { return std::string(info.param.symbol); });

TEST(RoomPictureRule, ASoundPictureHasNoProblem) { EXPECT_TRUE(problemsOf("StageSetClean").empty()); }

TEST(RoomPictureRule, TheGamesPicturesHaveNoProblem) {
    rt::Library library;
    library.loadInstalled(KABEMI_INSTALLED_DIR);
    std::vector<AssetProblem> problems;
    RoomPictureRule rule(library);
    rule.check(problems);
    EXPECT_GT(rule.pictures(), 0);
    for (const auto& p : problems) ADD_FAILURE() << p.describe();
}

}  // namespace
