#include "playthrough/QuestionRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Game/RoomZones.h"
#include "Game/StageControll.h"
#include "GameScene.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/library/Library.h"

namespace {

// A wrong spot keeps this far inside the picture area (the mark must not be clamped onto a zone)
// and, when it can, this far from every zone.
constexpr double kMissMargin = 64;
constexpr double kMissClearance = 48;

std::string pathIn(const rt::MovieClip& picture, const rt::DisplayObject& zone) {
    if (zone.parent() == &picture || !zone.parent()) return zone.name();
    return zone.parent()->name() + "/" + zone.name();
}

double distance(double x, double y, const rt::Rectangle& r) {
    double dx = std::max({r.left() - x, 0.0, x - r.right()});
    double dy = std::max({r.top() - y, 0.0, y - r.bottom()});
    return std::hypot(dx, dy);
}

// Key presses that move the mark by d: Shift steps first, then plain ones.
int keyPresses(int d) {
    int n = std::abs(d);
    int shift = static_cast<int>(GameScene::KEY_STEP_SHIFT);
    int step = static_cast<int>(GameScene::KEY_STEP);
    return n / shift + (n % shift) / step;
}

// The wrong spot of the frame the picture shows: on the key-step lattice around the anchor,
// inside the picture area, preferring the fewest key presses among the spots well clear of every
// zone, else the spot farthest from them.
bool findMiss(const rt::MovieClip& picture, const RoomZones& zones, QuestionRoute& route) {
    std::vector<rt::Rectangle> avoid;
    for (const auto& zone : {zones.hitZone, zones.hitZoneSub})
        if (zone) avoid.push_back(zone->getBounds(&picture));
    for (const auto& zoom : zones.zoomZones) avoid.push_back(zoom.zone->getBounds(&picture));
    const rt::DisplayObject* anchor = zones.hitZone ? zones.hitZone.get()
                                      : zones.zoomZones.empty() ? nullptr
                                                                : zones.zoomZones.back().zone.get();
    if (!anchor) return false;
    rt::Rectangle a = anchor->getBounds(&picture);
    double cx = a.x + a.width / 2, cy = a.y + a.height / 2;
    const rt::Rectangle& area = RoomZones::PICTURE_AREA;
    const int step = static_cast<int>(GameScene::KEY_STEP);

    double bestScore = -1;
    int bestPresses = std::numeric_limits<int>::max();
    for (int dy = int(std::ceil((area.top() + kMissMargin - cy) / step)) * step; cy + dy <= area.bottom() - kMissMargin;
         dy += step) {
        for (int dx = int(std::ceil((area.left() + kMissMargin - cx) / step)) * step;
             cx + dx <= area.right() - kMissMargin; dx += step) {
            double score = std::numeric_limits<double>::max();
            for (const rt::Rectangle& r : avoid) score = std::min(score, distance(cx + dx, cy + dy, r));
            int presses = keyPresses(dx) + keyPresses(dy);
            bool clear = score >= kMissClearance, bestClear = bestScore >= kMissClearance;
            bool better = clear ? (!bestClear || presses < bestPresses || (presses == bestPresses && score > bestScore))
                                : (!bestClear && score > bestScore);
            if (!better) continue;
            bestScore = score;
            bestPresses = presses;
            route.missDx = dx;
            route.missDy = dy;
        }
    }
    route.missAnchor = pathIn(picture, *anchor);
    // A spot on a zone's edge still counts as inside it.
    return bestScore > step;
}

}  // namespace

std::optional<QuestionRoute> QuestionRoute::read(rt::Library& library, const std::string& id, std::string& problem) {
    const std::string name = StageControll::picturePrefix + id;
    auto picture = rt::as<rt::MovieClip>(library.create(name));
    if (!picture) {
        problem = name + " is not in the library";
        return std::nullopt;
    }
    // As the game holds it: the closer views are frames it is moved to.
    picture->stop();
    QuestionRoute route;
    route.id = id;
    if (!findMiss(*picture, RoomZones::of(*picture), route)) {
        problem = name + " leaves no spot of its first frame free of zones for a wrong answer";
        return std::nullopt;
    }
    for (int zooms = 0; zooms < picture->totalFrames(); ++zooms) {
        RoomZones zones = RoomZones::of(*picture);
        if (zones.hitZone) {
            route.answerZone = pathIn(*picture, *zones.hitZone);
            return route;
        }
        if (zones.zoomZones.empty()) break;
        const RoomZones::ZoomZone& zoom = zones.zoomZones.back();
        route.zooms.push_back({zoom.zone->name(), zoom.frame});
        picture->gotoAndStop(zoom.frame);
    }
    problem = name + " has no hit zone on its first frame nor on a frame its zoom zones lead to";
    return std::nullopt;
}
