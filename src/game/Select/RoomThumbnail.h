#pragma once

#include <memory>

namespace rt {
class BitmapData;
}

// The small views of the rooms behind open doors: each room's first picture drawn once into a
// bitmap. Drawn afresh as vectors, a room picture would take tens of milliseconds on the very
// frame its door opens. Kept for the run as PNG bytes (the sixteen rooms' views hold 5 MB as
// pixels); a door opening decodes its view, which lives while something shows it.
class RoomThumbnail {
public:
    // Of the 640 x 1120 picture: a door shows it at 0.18 of its size, so this is as sharp as the
    // screen up to 1.9 pixels a point (a 1080 x 1920 phone, an iPad) and a little soft beyond.
    static constexpr double SCALE = 0.34;

    // Draws room `stage`'s view unless it was drawn before, so that the screen change pays for
    // the drawing rather than the frame its door opens.
    static void prepare(int stage);
    // Room `stage`'s view, the same picture while one is shown; nullptr while the library has no
    // picture for it.
    static std::shared_ptr<rt::BitmapData> of(int stage);
};
