/*
 * Finds a picture's zones by child name and keeps them until the next read, which clears them
 * first. Hit zones come from the picture itself or else from its inHitZone holder, while zoom
 * zones are sought among the picture's direct children only.
 */
#include "RoomZoneReading.h"

#include <cmath>
#include <cstdlib>

#include "runtime/DisplayObjectContainer.h"

namespace kabemi_test {

namespace {

// "zoomZone" zooms to frame 2, "zoomZone_3" to frame 3: the name split at "_" begins with
// "zoomZone" and the part after the first "_" names the frame.
bool isZoomZoneName(const std::string& name, int& frame) {
    // Without "_" the cut is npos, so substr keeps the whole name and the frame falls back to 2.
    const size_t cut = name.find('_');
    if (name.substr(0, cut) != "zoomZone") return false;
    frame = cut == std::string::npos ? 2 : std::atoi(name.c_str() + cut + 1);
    return true;
}

}  // namespace

void RoomZoneReading::read(const rt::MovieClip& picture) {
    *this = RoomZoneReading{};
    if (auto hit = picture.getChildByName("hitZone")) {
        hitZone_ = hit;
        hitZoneSub_ = picture.getChildByName("hitZoneSub");
        capture_ = picture.getChildByName("capture");
    } else if (auto holder = picture.getChildByName("inHitZone"); holder && holder->asContainer()) {
        const auto* inner = holder->asContainer();
        hitZone_ = inner->getChildByName("hitZone");
        hitZoneSub_ = inner->getChildByName("hitZoneSub");
        // The picture's own capture wins over the holder's, though both hit zones come from the
        // holder.
        capture_ = picture.getChildByName("capture");
        if (!capture_) capture_ = inner->getChildByName("capture");
    }
    for (const auto& child : picture.children()) {
        int frame = 0;
        if (!isZoomZoneName(child->name(), frame)) continue;
        zoomZone_ = child;  // a later one replaces an earlier one
        zoomFrame_ = frame;
    }
}

bool RoomZoneReading::tapIsIn(const rt::DisplayObject& zone, rt::Point tap) {
    const rt::Point centre = zone.localToGlobal({0, 0});
    const int halfWidth = static_cast<int>(zone.width() * 0.5);
    const int halfHeight = static_cast<int>(zone.height() * 0.5);
    // The cast drops the fraction: for a zone 80 wide centred on 100, a tap at 140.9 gives 40 and
    // is in, 141 gives 41 and is out.
    return std::abs(static_cast<int>(tap.x - centre.x)) <= halfWidth &&
           std::abs(static_cast<int>(tap.y - centre.y)) <= halfHeight;
}

rt::Rectangle RoomZoneReading::stageRect(const rt::DisplayObject& zone) {
    const rt::Point centre = zone.localToGlobal({0, 0});
    return {centre.x - zone.width() / 2, centre.y - zone.height() / 2, zone.width(), zone.height()};
}

}  // namespace kabemi_test
