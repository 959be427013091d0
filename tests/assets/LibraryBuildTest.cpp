// Building symbols: nesting, linked classes, timelines with tweens, SVG and PNG leaves, and the
// checker's reference checks.

#include <gtest/gtest.h>

#include "AssetTestFolder.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/library/AssetChecker.h"
#include "runtime/library/Library.h"

namespace {

using kabemi_test::AssetTestFolder;
using kabemi_test::inkPixels;

// Three levels deep: Floor places Door twice, Door places Plate, and Plate holds a shape and a
// text. The tests below assert its names, positions, labels and order of children, and the last
// test counts its symbols, instances and actions, so an edit here has to be matched there.
constexpr const char* kNested = R"(
Plate:
  children:
    - name: back
      shape: {roundRect: [0, 0, 80, 30, 6], fill: "#c08060"}
    - name: label
      text: {text: 101号室, size: 18, color: "#ffffff", width: 80, height: 30, align: center}
Door:
  frames: 3
  labels: {closed: 1, open: 3}
  children:
    - {name: plate, symbol: Plate, x: 10, y: 5}
  actions:
    1: [stop]
Floor:
  children:
    - {name: door1, symbol: Door, x: 0}
    - {name: door2, symbol: Door, x: 200, brightness: -0.5}
)";

// The little select-screen library above, loaded.
class NestedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to be on disk before loadFolder reads the folder. A failed assertion in
        // SetUp keeps the test body from running on an unloaded library.
        folder.writeLibrary("select.yaml", kNested);
        ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    }
    // Declared before the library, so it is destroyed after it and the files outlast the library.
    AssetTestFolder folder;
    rt::Library library;
};

TEST_F(NestedLibrary, SymbolsPlaceSymbolsWithTheirProperties) {
    auto floor = library.createAs<rt::MovieClip>("Floor");
    ASSERT_TRUE(floor);
    auto door2 = rt::as<rt::MovieClip>(floor->getChildByName("door2"));
    ASSERT_TRUE(door2);
    EXPECT_EQ(door2->x(), 200);
    // A brightness of -0.5 leaves half of the colour: 1 - 0.5 = 0.5.
    EXPECT_NEAR(door2->colorTransform().redMultiplier, 0.5, 1e-9);
    auto plate = rt::as<rt::MovieClip>(door2->getChildByName("plate"));
    ASSERT_TRUE(plate);
    auto label = rt::as<rt::TextField>(plate->getChildByName("label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "101号室");
    EXPECT_EQ(label->defaultTextFormat().align, rt::TextAlign::Center);
    EXPECT_TRUE(rt::as<rt::Shape>(plate->getChildByName("back")));
    // Two placements are two objects.
    EXPECT_NE(floor->getChildByName("door1"), floor->getChildByName("door2"));
    // The stop action on Door's first frame has already taken effect on the newly built door.
    EXPECT_FALSE(door2->isPlaying());
    // The label "open" stands for frame 3 in the YAML.
    door2->gotoAndStop("open");
    EXPECT_EQ(door2->currentFrame(), 3);
}

// Looks up its child inside the constructor, which works only if the MovieClip constructor has
// already placed the children of the first frame. The test below checks plate to prove that order.
class LinkedDoor : public rt::MovieClip {
public:
    explicit LinkedDoor(std::shared_ptr<const rt::TimelineDef> t) : MovieClip(std::move(t)) {
        plate = rt::as<rt::MovieClip>(getChildByName("plate"));
    }
    std::shared_ptr<rt::MovieClip> plate;
};

TEST_F(NestedLibrary, PlacementsOfALinkedSymbolBuildTheClass) {
    // Linked before Floor is created, since doors that already exist could not change their type.
    library.link<LinkedDoor>("Door");
    EXPECT_TRUE(library.isLinked("Door"));
    auto floor = library.createAs<rt::MovieClip>("Floor");
    // Neither placement in Floor mentions the class; the link on the symbol name alone decides
    // what gets built.
    for (const char* name : {"door1", "door2"}) {
        auto door = rt::as<LinkedDoor>(floor->getChildByName(name));
        ASSERT_TRUE(door) << name;
        ASSERT_TRUE(door->plate) << "the constructor found its child";
        EXPECT_EQ(door->plate->name(), "plate");
    }
    // Creating the symbol directly, without a parent that places it, gives the linked class too.
    EXPECT_TRUE(library.createAs<LinkedDoor>("Door"));
}

// A plain Sprite with no timeline of its own: it passes itself to populate() to receive Plate's
// children, and can look them up by name only after that call.
class PlateSprite : public rt::Sprite {
public:
    explicit PlateSprite(rt::Library& library) {
        library.populate(*this, "Plate");
        label = rt::as<rt::TextField>(getChildByName("label"));
    }
    std::shared_ptr<rt::TextField> label;
};

TEST_F(NestedLibrary, SpriteClassReceivesTheFirstFrame) {
    auto plate = std::make_shared<PlateSprite>(library);
    // Asserted, not just expected, because getChildAt(0) below depends on it.
    ASSERT_EQ(plate->numChildren(), 2);
    ASSERT_TRUE(plate->label);
    EXPECT_EQ(plate->label->text(), "101号室");
    // Children keep the order of the YAML, so the first one listed sits at index 0.
    EXPECT_EQ(plate->getChildAt(0)->name(), "back");
}

// Walks one layer through its keyframes: a tween from frame 1 to 5, a hold at 6, nothing at 7 and
// a fresh Dot at 8. Identity is checked as well as position, because code that holds a reference
// to a child relies on it staying the same object across a tween.
TEST(LibraryTimeline, TweensInstancesAcrossKeyframesAndKeepsThem) {
    AssetTestFolder folder;
    folder.writeLibrary("anim.yaml", R"(
Dot:
  children:
    - shape: {circle: [0, 0, 5], fill: "#000000"}
Slide:
  frames: 9
  layers:
    - keys:
        - {frame: 1, symbol: Dot, name: dot, x: 0, tween: 0}
        - {frame: 5, x: 100}
        - {frame: 7, empty: true}
        - {frame: 8, symbol: Dot, name: dot, x: 7}
)");
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    auto clip = library.createAs<rt::MovieClip>("Slide");
    auto first = clip->getChildByName("dot");
    clip->gotoAndStop(3);
    // Frame 3 is halfway from frame 1 to frame 5: (3 - 1) / (5 - 1) of 100 is 50.
    EXPECT_NEAR(first->x(), 50, 1e-6);
    EXPECT_EQ(clip->getChildByName("dot"), first) << "one instance spans the tween";
    // The keyframe at 5 changes only x and names no symbol, so the same dot carries on and rests
    // at 100 until the empty keyframe.
    clip->gotoAndStop(6);
    EXPECT_EQ(clip->getChildByName("dot"), first);
    EXPECT_DOUBLE_EQ(first->x(), 100);
    clip->gotoAndStop(7);
    EXPECT_EQ(clip->getChildByName("dot"), nullptr);
    clip->gotoAndStop(8);
    auto second = clip->getChildByName("dot");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "a keyframe with content starts a new instance";
    EXPECT_DOUBLE_EQ(second->x(), 7);
}

// The circle with id "dot" has a radius of 20, so its box is 40 x 40 and starts at (130, 30) in
// the picture. The tests that pick an element by id depend on these ids.
constexpr const char* kArt = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect id="left" x="0" y="0" width="100" height="100" fill="#c08060"/>
  <circle id="dot" cx="150" cy="50" r="20" fill="#604030"/>
</svg>)";

TEST(LibraryArt, SvgElementRendersInkInItsBox) {
    AssetTestFolder folder;
    folder.writeArt("pic.svg", kArt);
    folder.writeLibrary("art.yaml", R"(
Whole:
  children:
    - svg: pic.svg
Dot:
  children:
    - {name: art, svg: {file: pic.svg, id: dot, width: 80}}
)");
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    auto whole = library.createAs<rt::MovieClip>("Whole");
    // With neither id nor width given, the leaf takes the picture's own size.
    EXPECT_DOUBLE_EQ(whole->width(), 200);
    auto dot = library.createAs<rt::MovieClip>("Dot");
    auto art = dot->getChildByName("art");
    EXPECT_DOUBLE_EQ(art->width(), 80);  // 40 x 40 element scaled to 80 wide
    EXPECT_DOUBLE_EQ(art->height(), 80);
    rt::BitmapData canvas(100, 100, true, 0);
    canvas.draw(*dot);
    int ink = inkPixels(canvas);
    EXPECT_GT(ink, 4000);  // a circle of radius 40: about 5000 pixels
    // The upper bound lies below 6400, the area of the full 80 x 80 box, so a filled square would
    // fail.
    EXPECT_LT(ink, 5600);
    EXPECT_EQ(canvas.getPixel32(90, 90) >> 24, 0u);  // the corner of the box stays clear
    // The middle of the scaled circle. Its colour also shows that the element's box was moved to
    // the origin, as the circle sits at (150, 50) in the picture.
    EXPECT_EQ(canvas.getPixel(40, 40), 0x604030u);
    // Presses hit the ink, not the box.
    auto stage = std::make_shared<rt::Stage>();
    stage->addChild(dot);
    EXPECT_EQ(stage->hitTarget(40, 40), dot.get());
    // (3, 3) is inside the 80 x 80 box but about 52 from the centre at (40, 40), beyond the radius
    // of 40.
    EXPECT_NE(stage->hitTarget(3, 3), dot.get());
}

TEST(LibraryArt, PngImageLeafShowsThePicture) {
    AssetTestFolder folder;
    // Opaque and of one colour, so a single pixel is enough to recognise the picture after its
    // trip through the PNG file.
    rt::BitmapData png(30, 20, true, 0xFF336699);
    ASSERT_TRUE(png.writePng(folder.art() / "tile.png"));
    folder.writeLibrary("art.yaml", "Tile:\n  children:\n    - {name: pic, image: tile.png, x: 5}\n");
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    auto tile = library.createAs<rt::MovieClip>("Tile");
    auto pic = rt::as<rt::Bitmap>(tile->getChildByName("pic"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->bitmapData()->width(), 30);
    rt::BitmapData canvas(40, 20, true, 0);
    canvas.draw(*tile);
    // The picture is placed at x = 5 and covers columns 5 to 34, so column 10 shows it while
    // column 2 below stays transparent.
    EXPECT_EQ(canvas.getPixel32(10, 10), 0xFF336699u);
    EXPECT_EQ(canvas.getPixel32(2, 10), 0u);
}

// One faulty library and what the checker should say about it: the yaml is appended to a shared
// Leaf symbol, symbol is where the problem should be reported, and message is a fragment of its
// text.
struct BrokenReference {
    const char* title;
    const char* yaml;
    const char* symbol;
    const char* message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the title in place of the
// struct's raw bytes.
void PrintTo(const BrokenReference& c, std::ostream* os) { *os << c.title; }

class CheckerReference : public ::testing::TestWithParam<BrokenReference> {};

TEST_P(CheckerReference, IsReported) {
    AssetTestFolder folder;
    // Present in every case, so that the one asking for an unknown id fails on the id and not on
    // the file.
    folder.writeArt("pic.svg", kArt);
    // Leaf gives the cases something valid to place: two frames and a label "end", which makes
    // "finish" an unknown label.
    folder.writeLibrary("lib.yaml", std::string(R"(
Leaf:
  frames: 2
  labels: {end: 2}
  children:
    - shape: {rect: [0, 0, 4, 4], fill: "#000000"}
)") + GetParam().yaml);
    rt::Library library;
    // These faults must survive loading, since only the checker is meant to report them. The
    // streamed text is evaluated only when the assertion fails, so problems()[0] is not read from
    // an empty list.
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art())) << library.problems()[0].describe();
    auto report = rt::library::checkLibrary(library);
    ASSERT_FALSE(report.problems.empty());
    // Only the first problem is compared, so a new case should put its intended fault first. In
    // the cycle case, that means A is reported and not B.
    const auto& p = report.problems[0];
    EXPECT_EQ(p.file, "lib.yaml");
    EXPECT_EQ(p.symbol, GetParam().symbol);
    EXPECT_NE(p.message.find(GetParam().message), std::string::npos) << p.describe();
    // A broken reference never crashes building.
    EXPECT_TRUE(library.create(GetParam().symbol));
}

// Each title becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    References, CheckerReference,
    ::testing::Values(
        BrokenReference{"UnknownSymbol", "Holder:\n  children:\n    - {symbol: Nowhere}\n", "Holder", "unknown symbol Nowhere"},
        BrokenReference{"Cycle", "A:\n  children:\n    - {symbol: B}\nB:\n  children:\n    - {symbol: A}\n", "A", "places itself"},
        BrokenReference{"MissingArt", "Pic:\n  children:\n    - svg: gone.svg\n", "Pic", "gone.svg does not exist"},
        BrokenReference{"MissingElement", "Pic:\n  children:\n    - svg: {file: pic.svg, id: nope}\n", "Pic", "no element with id"},
        BrokenReference{"MissingPng", "Pic:\n  children:\n    - image: gone.png\n", "Pic", "gone.png does not exist"},
        BrokenReference{"ActionOnAbsentChild", "Btn:\n  children:\n    - {name: dummy, symbol: Leaf}\n  actions:\n    1: [{hitArea: dumy}]\n",
                        "Btn", "child dumy"},
        BrokenReference{"GotoUnknownLabelOfChild",
                        "Btn:\n  children:\n    - {name: inner, symbol: Leaf}\n  actions:\n    1: [{gotoAndStop: finish, target: inner}]\n",
                        "Btn", "label finish"},
        BrokenReference{"GotoOwnFrameBeyondEnd", "Btn:\n  frames: 3\n  actions:\n    2: [{gotoAndPlay: 7}]\n", "Btn", "frame 7"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(CheckerReference, CleanLibraryHasNoProblemsAndCountsWhatItChecked) {
    AssetTestFolder folder;
    folder.writeArt("pic.svg", kArt);
    folder.writeLibrary("select.yaml", kNested);
    folder.writeLibrary("art.yaml", "Pic:\n  children:\n    - svg: {file: pic.svg, id: left}\n");
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art()));
    auto report = rt::library::checkLibrary(library);
    EXPECT_TRUE(report.problems.empty());
    // Plate, Door, Floor and Pic.
    EXPECT_EQ(report.symbols, 4);
    // Two children in Plate, one in Door, two in Floor and one in Pic. Placements are counted
    // where they are written, so Door's plate counts once although Floor places two doors.
    EXPECT_EQ(report.instances, 6);
    // The stop on Door's first frame is the only action.
    EXPECT_EQ(report.actions, 1);
    EXPECT_EQ(report.artFiles, 1);
}

}  // namespace
