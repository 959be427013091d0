#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Helpers.h"

namespace rt {
namespace {

using testing::filledRect;

// A building of cached floors, each holding cached doors with a small mark (a tap mark that
// blinks), under a cursor that moves over it every frame: drawn frame after frame by one renderer onto one
// window, each frame checked against a fresh drawing without caches.
class PictureRepaint : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 560;  // half scale: 2 points a pixel
    static constexpr int kFloors = 5;

    void SetUp() override {
        window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        stage->addChild(filledRect(0, 0, 640, 1120, 0x223344));
        building = stage->addChild(std::make_shared<Sprite>());
        for (int f = 0; f < kFloors; ++f) {
            auto floor = building->addChild(std::make_shared<Sprite>());
            floor->setY(60 + f * 200);
            floor->addChild(filledRect(0, 0, 640, 190, 0x806040));
            for (int d = 0; d < 3; ++d) {
                auto door = floor->addChild(std::make_shared<Sprite>());
                door->setX(40 + d * 200);
                door->setY(20);
                door->addChild(filledRect(0, 0, 120, 160, 0x503020 + d * 0x101010));
                marks.push_back(door->addChild(filledRect(50, 110, 20, 20, 0xFFFFFF)));
                door->setCacheAsBitmap(true);
                doors.push_back(door);
            }
            floor->setCacheAsBitmap(true);
            floors.push_back(floor);
        }
        cursor = stage->addChild(filledRect(0, 0, 16, 16, 0xFFEE00));
        cursor->setY(90);  // over the building: it is drawn (and its picture kept) every frame
    }
    void TearDown() override { cairo_surface_destroy(window); }

    // One frame: the cursor steps on (a change outside the building), then the drawing is
    // checked. Pictures placed to whole pixels while moving are redrawn exactly at the next
    // frame: `settle` draws that frame before checking.
    void frame(const std::string& what, bool settle = false) {
        cursor->setX(double(frameCount++ % 40) * 16);
        incremental.renderStage(*stage, window);
        stats = incremental.lastStats();
        damaged = 0;
        for (const Rectangle& r : incremental.lastDamage()) damaged += r.width * r.height;
        if (settle) incremental.renderStage(*stage, window);
        EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2) << "after: " << what;
    }
    void frames(int n, const std::string& what) {
        for (int i = 0; i < n; ++i) frame(what);
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> building;
    std::vector<std::shared_ptr<Sprite>> floors, doors;
    std::vector<std::shared_ptr<Shape>> marks;
    std::shared_ptr<Shape> cursor;
    cairo_surface_t* window = nullptr;
    Renderer incremental;
    RenderStats stats;
    double damaged = 0;
    int frameCount = 0;
};

struct MarkChange {
    const char* name;
    std::function<void(Shape& mark)> change;
};

void PrintTo(const MarkChange& c, std::ostream* os) { *os << c.name; }

class SmallChangeInside : public PictureRepaint, public ::testing::WithParamInterface<MarkChange> {};

// A small change deep inside a still building repaints the cached picture around it only there:
// after the first change (which makes a picture of the neighbours that hold still) no picture is
// drawn again, and the window repaints only the change.
TEST_P(SmallChangeInside, RepaintsTheCachedPictureOnlyWhereItChanged) {
    frames(3, "still");
    Shape& mark = *marks[4];
    for (int blink = 0; blink < 4; ++blink) {
        GetParam().change(mark);
        frame(std::string(GetParam().name) + " " + std::to_string(blink));
        if (blink > 0) {
            EXPECT_EQ(stats.cachesBuilt, 0) << blink;
        }
        EXPECT_GE(stats.cachesRepainted, 1) << blink;
        EXPECT_LT(damaged, 4 * (20 * 20 + 16 * 16)) << "the change and the cursor, before and after";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, SmallChangeInside,
    ::testing::Values(MarkChange{"blinks", [](Shape& m) { m.setVisible(!m.visible()); }},
                      MarkChange{"bobs", [](Shape& m) { m.setY(m.y() == 0 ? 6 : 0); }},
                      MarkChange{"fades", [](Shape& m) { m.setAlpha(m.alpha() < 1 ? 1 : 0.4); }},
                      MarkChange{"darkens",
                                 [](Shape& m) { applyBrightness(m, m.colorTransform().isIdentity() ? -0.5 : 0); }},
                      MarkChange{"is redrawn",
                                 [](Shape& m) {
                                     static int n = 0;
                                     m.graphics().clear();
                                     m.graphics().beginFill(0x00FF00 + 40 * (++n % 5));
                                     m.graphics().drawCircle(60, 120, 8 + n % 3);
                                 }}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The picture of a cached door that holds its own colour transform is repainted with it.
TEST_F(PictureRepaint, ARepaintInsideADarkenedDoorIsDarkenedToo) {
    applyBrightness(*doors[7], -0.6);
    frames(3, "a dark door");
    building->setX(2);  // moving: drawn from the floors' and doors' own pictures
    frame("moved", true);
    building->setX(0);
    frame("back", true);
    marks[7]->setVisible(false);
    frame("the mark of the dark door hidden");
    marks[7]->setVisible(true);
    frame("and shown");
}

// A cached floor that holds its own colour transform: where a mark was and where it is overlap,
// and the overlap is darkened once.
TEST_F(PictureRepaint, AMarkMovingALittleInsideADarkenedFloorIsDarkenedOnce) {
    applyBrightness(*floors[2], -0.6);
    frames(3, "a dark floor");
    for (double y : {6.0, 0.0, 3.0}) {
        marks[7]->setY(y);
        frame("the mark moved to " + std::to_string(y));
        EXPECT_GE(stats.cachesRepainted, 1);
    }
}

// A darkened group that is not cached, with a mark moving inside it every frame (a tweening
// arrow on a locked plate): the picture its colour transform needs is kept and repainted where
// the mark moved, not made again each frame; made again when the mark moves past its edge (not
// when it comes back). On a cached floor, it is kept while the floor's picture is repainted
// around it.
TEST_F(PictureRepaint, ADarkenedGroupChangingEveryFrameKeepsThePictureItNeeds) {
    for (const bool onCachedFloor : {false, true}) {
        SCOPED_TRACE(onCachedFloor ? "on a cached floor" : "on a floor drawn afresh");
        floors[1]->setCacheAsBitmap(onCachedFloor);
        doors[3]->setCacheAsBitmap(false);
        applyBrightness(*doors[3], -0.5);
        marks[3]->setVisible(true);
        marks[3]->setX(0);
        frames(3, "a dark door");
        marks[3]->setX(2);
        frame("the first move: its neighbours get pictures of their own");
        const struct {
            double x;  // whole pixels
            bool repainted;
        } steps[] = {{4, true}, {8, true}, {12, true}, {60, false}, {64, false}, {8, true}, {12, true}};
        for (const auto& step : steps) {
            marks[3]->setX(step.x);
            frame("the mark moved to " + std::to_string(step.x));
            if (step.repainted) {
                EXPECT_EQ(stats.cachesBuilt, 0) << step.x;
                EXPECT_GE(stats.cachesRepainted, onCachedFloor ? 2 : 1)
                    << step.x << ": the door's picture, the floor's";
            }
        }
        applyBrightness(*doors[3], -0.2);
        frame("lighter");
        marks[3]->setVisible(false);
        frame("the mark hidden");
    }
}

// While the building glides, each floor's picture follows it; a blink inside one is repainted
// into that floor's picture, which stays right once the building stops.
TEST_F(PictureRepaint, AGlidingFloorKeepsItsPictureThroughABlink) {
    frames(2, "still");
    for (int step = 1; step <= 12; ++step) {
        building->setY(step * 4.0);  // whole pixels
        if (step % 3 == 0) marks[1]->setVisible(!marks[1]->visible());
        frame("glide " + std::to_string(step));
        if (step > 2) {
            EXPECT_EQ(stats.cachesBuilt, 0) << "step " << step;
        }
    }
    building->setY(49);  // by a fraction of a pixel, then still
    frame("stopped between pixels", true);
}

// Pictures kept while the building was still are repainted where marks blinked meanwhile, once
// the building moves and its floors' own pictures are used again.
TEST_F(PictureRepaint, PicturesOutOfUseCatchUpWithTheChangesTheyMissed) {
    building->setX(2);
    frame("floors get pictures of their own", true);
    building->setX(0);
    frames(3, "still again");
    for (int blink = 0; blink < 5; ++blink) {
        for (int m : {0, 5, 9}) marks[m]->setVisible(!marks[m]->visible());
        frame("blinks while the building's picture serves");
    }
    building->setX(4);
    frame("moving again", true);
    EXPECT_EQ(stats.cachesBuilt, 0) << "the floors' pictures were repainted, not drawn again";
}

// What cannot be repainted in part is drawn again whole, and stays right.
TEST_F(PictureRepaint, ChangesBeyondARepaintDrawThePictureAgain) {
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a door leaves its floor", [&] { floors[2]->removeChild(doors[7]); }},
        {"and comes back", [&] { floors[2]->addChildAt(doors[7], 1); }},
        {"a mark moves past its floor's edge", [&] { marks[3]->setY(120); }},
        {"a floor's wall is repainted", [&] { as<Shape>(floors[1]->getChildAt(0))->setAlpha(0.5); }},
        {"every mark blinks at once",
         [&] {
             for (auto& m : marks) m->setVisible(false);
         }},
        {"the floors restack", [&] { building->setChildIndex(floors[0].get(), kFloors - 1); }},
    };
    frames(3, "still");
    for (const auto& [name, change] : changes) {
        change();
        frame(name);
        building->setX(building->x() == 0 ? 2 : 0);
        frame(name + ", then moving", true);
    }
}

TEST_F(PictureRepaint, RandomChangesNeverLeaveStalePixels) {
    std::mt19937 rng(20261223);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"blink",
         [&] {
             auto& m = marks[pick(int(marks.size()))];
             m->setVisible(!m->visible());
         }},
        {"bob", [&] { marks[pick(int(marks.size()))]->setY(pick(5) * 3); }},
        {"fade a mark", [&] { marks[pick(int(marks.size()))]->setAlpha(pick(11) / 10.0); }},
        {"darken a door", [&] { applyBrightness(*doors[pick(int(doors.size()))], pick(3) * -0.3); }},
        {"fade a door", [&] { doors[pick(int(doors.size()))]->setAlpha(0.3 + pick(8) / 10.0); }},
        {"move a door", [&] { doors[pick(int(doors.size()))]->setX(20 + pick(480)); }},
        {"hide a floor",
         [&] {
             auto& f = floors[pick(kFloors)];
             f->setVisible(!f->visible());
         }},
        {"take a door out or put it back",
         [&] {
             auto& d = doors[pick(int(doors.size()))];
             if (d->parent()) {
                 d->parent()->removeChild(d);
             } else {
                 floors[pick(kFloors)]->addChild(d);
             }
         }},
        {"glide by pixels", [&] { building->setY(pick(20) * 2.0); }},
        {"glide by a fraction", [&] { building->setY(pick(40) + 0.5); }},
        {"stop caching a floor",
         [&] {
             auto& f = floors[pick(kFloors)];
             f->setCacheAsBitmap(!f->cacheAsBitmap());
         }},
        {"nothing", [] {}},
    };
    frame("first");
    for (int i = 0; i < 150 && !HasFailure(); ++i) {
        const auto& [name, change] = changes[pick(int(changes.size()))];
        change();
        frame(name + " at step " + std::to_string(i), true);
    }
}

}  // namespace
}  // namespace rt
