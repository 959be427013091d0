#pragma once
// The zone reading of the room stage clip over a room picture, as the game screen uses it: which
// children of the current frame are the hit zone, the sub hit zone, the capture area and the zoom
// zone (with the frame it zooms to), and the game's rectangle test of a tap against a zone.
// The eye icon is left out: it marks a zone, it does not change where one lies.

#include <memory>
#include <string>

#include "runtime/Geometry.h"
#include "runtime/MovieClip.h"

namespace kabemi_test {

class RoomZoneReading {
public:
    // Reads the zones of the picture's current frame; each reading starts from nothing found.
    void read(const rt::MovieClip& picture);

    const std::shared_ptr<rt::DisplayObject>& hitZone() const { return hitZone_; }
    const std::shared_ptr<rt::DisplayObject>& hitZoneSub() const { return hitZoneSub_; }
    const std::shared_ptr<rt::DisplayObject>& capture() const { return capture_; }
    const std::shared_ptr<rt::DisplayObject>& zoomZone() const { return zoomZone_; }
    int zoomFrame() const { return zoomFrame_; }

    // Whether a tap at the stage point lies in the zone: the zone's stage origin is its centre,
    // distances and half sizes are cut to whole numbers, edges count as inside.
    static bool tapIsIn(const rt::DisplayObject& zone, rt::Point tap);
    // The zone's rectangle in stage coordinates, from its centre and size.
    static rt::Rectangle stageRect(const rt::DisplayObject& zone);

private:
    std::shared_ptr<rt::DisplayObject> hitZone_, hitZoneSub_, capture_, zoomZone_;
    int zoomFrame_ = 0;
};

}  // namespace kabemi_test
