#pragma once

#include <memory>

namespace rt {
class BitmapData;
}

// The small views of the rooms behind open doors: each room's first picture drawn once into a
// bitmap and kept for the run. Drawn afresh as vectors, a room picture would take tens of
// milliseconds on the very frame its door opens.
class RoomThumbnail {
public:
    // Of the 640 x 1120 picture: a door shows it at 0.18 of its size, so this is as sharp as the
    // screen up to 1.9 pixels a point (a 1080 x 1920 phone, an iPad) and a little soft beyond; the
    // sixteen of them hold 5 MB.
    static constexpr double SCALE = 0.34;

    // Room `stage`'s view, made on the first call; nullptr while the library has no picture for it.
    static std::shared_ptr<rt::BitmapData> of(int stage);
};
