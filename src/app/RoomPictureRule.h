#pragma once

#include <string>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/library/AssetProblem.h"

namespace rt {
class Library;
class MovieClip;
}  // namespace rt

namespace app {

// The room pictures ("StageSet" + question id) as the room stage clip reads them, frame by frame:
// some frame has a hit zone, every zoom zone names a frame the picture has, and a picture with
// closer views stops on frame 1. Each zone of a frame (direct, or in an inHitZone holder) lies
// inside the picture area, is at least 60 x 60 and is never seen; no hit zone of a frame overlaps
// its zoom zone, since a tap there zooms instead of answering.
class RoomPictureRule {
public:
    // Room pictures are drawn in stage coordinates; only this rectangle is seen between the header
    // and the answer button.
    static constexpr rt::Rectangle PICTURE_AREA{0, 180, 640, 760};
    // A spot smaller than this is hard to find and to tap.
    static constexpr double MIN_ZONE_SIDE = 60;
    static constexpr const char* PICTURE_PREFIX = "StageSet";

    explicit RoomPictureRule(rt::Library& library) : library_(library) {}

    void check(std::vector<rt::library::AssetProblem>& problems);
    int pictures() const { return pictures_; }

private:
    void checkFrame(const std::string& symbol, rt::MovieClip& picture, int frame);
    void add(const std::string& symbol, const std::string& field, const std::string& message);

    rt::Library& library_;
    std::vector<rt::library::AssetProblem>* problems_ = nullptr;
    int pictures_ = 0;
};

}  // namespace app
