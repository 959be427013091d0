#pragma once

#include <memory>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {
class DisplayObject;
class MovieClip;
}  // namespace rt

// The invisible zones of a room picture's current frame, found by the names the layout editor
// gives them: the hit zone, the sub hit zone and the capture area (directly in the picture, or in
// its holder `inHitZone`), and the zoom zones with the frames they lead to.
struct RoomZones {
    struct ZoomZone {
        std::shared_ptr<rt::DisplayObject> zone;
        int frame = 2;  // "zoomZone" leads to frame 2, "zoomZone_3" to frame 3
    };

    static constexpr const char* ZOOM_ZONE_NAME = "zoomZone";
    // Room pictures are drawn in stage coordinates; only this rectangle is seen between the header
    // and the answer button, so every zone lies inside it.
    static constexpr rt::Rectangle PICTURE_AREA{0, 180, 640, 760};

    std::shared_ptr<rt::DisplayObject> hitZone;
    std::shared_ptr<rt::DisplayObject> hitZoneSub;
    std::shared_ptr<rt::DisplayObject> capture;
    // In child order; the last one counts.
    std::vector<ZoomZone> zoomZones;

    static RoomZones of(const rt::MovieClip& picture);
};
