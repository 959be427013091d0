/*
 * Collects a room picture's zones by child name without changing the picture. The result describes
 * the current frame, so it must be taken again after a frame change.
 */
#include "Game/RoomZones.h"

#include <cstdlib>

#include "common/MyUtil.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"

RoomZones RoomZones::of(const rt::MovieClip& picture) {
    RoomZones zones;
    // A hit zone directly in the picture wins; the holder is consulted only without one.
    if ((zones.hitZone = picture.getChildByName("hitZone"))) {
        zones.hitZoneSub = picture.getChildByName("hitZoneSub");
        zones.capture = picture.getChildByName("capture");
    } else if (auto holder = rt::as<rt::DisplayObjectContainer>(picture.getChildByName("inHitZone"))) {
        zones.hitZone = holder->getChildByName("hitZone");
        zones.hitZoneSub = holder->getChildByName("hitZoneSub");
        zones.capture = picture.getChildByName("capture");
        // The picture's own capture area goes before the holder's.
        if (!zones.capture) zones.capture = holder->getChildByName("capture");
    }
    for (const auto& child : picture.children()) {
        std::vector<std::string> parts = MyUtil::split(child->name(), "_");
        if (parts.empty() || parts[0] != ZOOM_ZONE_NAME) continue;
        zones.zoomZones.push_back({child, parts.size() > 1 ? std::atoi(parts[1].c_str()) : 2});
    }
    return zones;
}
