/*
 * Checks the room pictures by building each library symbol that has the picture prefix and
 * stepping through its frames. check() looks at what concerns the whole picture and at zoom
 * targets, then hands each frame to checkFrame() for the place, size, visibility and overlap of
 * its zones. Both find the zones through zonesOf() and report through add(), which writes to the
 * list check() keeps in problems_ while it runs.
 */
#include "RoomPictureRule.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/library/AssetChecker.h"
#include "runtime/library/Library.h"

namespace app {

namespace {

// Slack for rounding in computed bounds: a side of 59.995 still passes as 60, one of 59.98 does
// not.
constexpr double kTolerance = 0.01;

using Zones = std::vector<std::pair<std::string, std::shared_ptr<rt::DisplayObject>>>;

// Compares the part before the first underscore, so "zoomZone_3" matches and "zoomZoneB" does not.
// Without an underscore, substr takes the whole name.
bool isZoomZone(const std::string& name) { return name.substr(0, name.find('_')) == "zoomZone"; }

// "zoomZone" zooms to frame 2, "zoomZone_3" to frame 3.
int zoomTarget(const std::string& name) {
    size_t cut = name.find('_');
    // A suffix that is not a number gives 0, which check() reports as a frame the picture does not
    // have.
    return cut == std::string::npos ? 2 : std::atoi(name.c_str() + cut + 1);
}

// The zones of the frame as the game finds them: direct children, and the hit zones and capture
// inside an inHitZone holder.
Zones zonesOf(const rt::MovieClip& picture) {
    Zones zones;
    for (const auto& child : picture.children()) {
        const std::string& name = child->name();
        if (name == "hitZone" || name == "hitZoneSub" || name == "capture" || isZoomZone(name))
            zones.emplace_back(name, child);
        // Holders are searched one level deep, and a zoom zone inside one is not collected. The
        // "inHitZone." prefix added below is part of the name that check() and checkFrame()
        // compare with.
        const auto* holder = name == "inHitZone" ? child->asContainer() : nullptr;
        if (!holder) continue;
        for (const auto& inner : holder->children())
            if (inner->name() == "hitZone" || inner->name() == "hitZoneSub" || inner->name() == "capture")
                zones.emplace_back("inHitZone." + inner->name(), inner);
    }
    return zones;
}

bool insidePictureArea(const rt::Rectangle& box) {
    const rt::Rectangle& area = RoomPictureRule::PICTURE_AREA;
    return box.left() >= area.left() - kTolerance && box.top() >= area.top() - kTolerance &&
           box.right() <= area.right() + kTolerance && box.bottom() <= area.bottom() + kTolerance;
}

// Seen: the zone and every holder up to the picture are visible with an opacity above 0, and
// drawing it puts ink somewhere.
bool isSeen(const rt::DisplayObject& zone, const rt::MovieClip& picture) {
    double alpha = 1;
    // Opacity multiplies up the holders, so a single one at 0 hides the zone. The picture's own
    // visibility and opacity do not count.
    for (const rt::DisplayObject* o = &zone; o && o != &picture; o = o->parent()) {
        if (!o->visible()) return false;
        alpha *= o->alpha();
    }
    if (alpha <= 0) return false;
    rt::Rectangle box = zone.getBounds(&zone);
    if (box.isEmpty()) return false;
    // Leaves a spare pixel on each side for soft edges: a box 60.5 wide gets 61 + 2 = 63 pixels,
    // and the translation puts its corner at 1, 1.
    rt::BitmapData ink(static_cast<int>(std::ceil(box.width)) + 2, static_cast<int>(std::ceil(box.height)) + 2, true, 0);
    ink.draw(zone, rt::Matrix::translation(1 - box.x, 1 - box.y));
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if ((ink.getPixel32(x, y) >> 24) > 0) return true;
    return false;
}

}  // namespace

void RoomPictureRule::check(std::vector<rt::library::AssetProblem>& problems) {
    // add() writes through this pointer, so it must be set before the first report. It is cleared
    // at the end because the list belongs to the caller.
    problems_ = &problems;
    for (const auto& name : library_.symbolNames()) {
        if (name.rfind(PICTURE_PREFIX, 0) != 0) continue;
        auto picture = rt::as<rt::MovieClip>(library_.create(name));
        if (!picture) continue;
        ++pictures_;
        const rt::library::SymbolDef& def = *library_.definition(name);
        if (picture->totalFrames() > 1 && !rt::library::hasAction(def, 1, rt::FrameAction::Kind::Stop))
            add(name, "actions.1", "has closer views but does not stop on frame 1, so it would play through them");
        bool anyHitZone = false;
        for (int f = 1; f <= picture->totalFrames(); ++f) {
            // The children depend on the frame, so the picture must stand on f before zonesOf()
            // and checkFrame() read it.
            picture->gotoAndStop(f);
            for (const auto& [zoneName, zone] : zonesOf(*picture)) {
                anyHitZone = anyHitZone || zoneName == "hitZone" || zoneName == "inHitZone.hitZone";
                if (isZoomZone(zoneName) && (zoomTarget(zoneName) < 1 || zoomTarget(zoneName) > picture->totalFrames()))
                    add(name, "", zoneName + " on frame " + std::to_string(f) + " zooms to frame " +
                                      std::to_string(zoomTarget(zoneName)) + ", which the picture does not have");
            }
            checkFrame(name, *picture, f);
        }
        if (!anyHitZone) add(name, "", "has no hitZone (directly or in inHitZone) on any frame");
    }
    problems_ = nullptr;
}

void RoomPictureRule::checkFrame(const std::string& symbol, rt::MovieClip& picture, int frame) {
    std::vector<std::pair<std::string, rt::Rectangle>> hits, zooms;
    const std::string where = " on frame " + std::to_string(frame);
    for (const auto& [zoneName, zone] : zonesOf(picture)) {
        // Measured in the picture's coordinates, so that a zone inside a holder compares directly
        // with the picture area and with the other zones.
        const rt::Rectangle box = zone->getBounds(&picture);
        if (!insidePictureArea(box)) add(symbol, "", zoneName + where + " reaches outside the picture area x 0-640, y 180-940");
        if (box.width < MIN_ZONE_SIDE - kTolerance || box.height < MIN_ZONE_SIDE - kTolerance)
            add(symbol, "",
                zoneName + where + " is smaller than 60 x 60 (" + std::to_string(std::lround(box.width)) + " x " +
                    std::to_string(std::lround(box.height)) + ")");
        if (isSeen(*zone, picture)) add(symbol, "", zoneName + where + " would be seen: zones stay hidden");
        if (isZoomZone(zoneName))
            zooms.emplace_back(zoneName, box);
        else if (zoneName != "capture" && zoneName != "inHitZone.capture")
            hits.emplace_back(zoneName, box);
    }
    // Captures are in neither list, so they may overlap hit zones and zoom zones.
    for (const auto& [hitName, hitBox] : hits)
        for (const auto& [zoomName, zoomBox] : zooms)
            if (!hitBox.intersection(zoomBox).isEmpty()) add(symbol, "", hitName + " overlaps " + zoomName + where);
}

void RoomPictureRule::add(const std::string& symbol, const std::string& field, const std::string& message) {
    const rt::library::SymbolDef* def = library_.definition(symbol);
    problems_->push_back({def ? def->file : "(library)", symbol, field, message, def ? def->line : 0});
}

}  // namespace app
