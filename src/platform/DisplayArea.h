#pragma once

namespace platform {

// The part of a screen the game may draw on, in stage points: the 640 x 1120 stage widened or
// heightened to the screen's shape (a 1080 x 1920 screen gives 640 x 1137).
struct DisplayArea {
    int width = 640;
    int height = 1120;

    static DisplayArea forScreen(int screenWidth, int screenHeight);
};

}  // namespace platform
