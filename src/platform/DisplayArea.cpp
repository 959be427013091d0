/*
 * Compares the screen's height-to-width ratio with the stage's and grows just one side, so the
 * whole stage still fits.
 */
#include "platform/DisplayArea.h"

namespace platform {

DisplayArea DisplayArea::forScreen(int screenWidth, int screenHeight) {
    DisplayArea area;
    if (screenWidth <= 0 || screenHeight <= 0) return area;
    double screenRatio = static_cast<double>(screenHeight) / screenWidth;
    double stageRatio = 1120.0 / 640.0;
    // A 1536 x 2048 screen has ratio 1.33, below 1.75: 0.75 * 1120 widens the area to 840.
    if (screenRatio < stageRatio) area.width = static_cast<int>(static_cast<double>(screenWidth) / screenHeight * 1120);
    else if (screenRatio > stageRatio) area.height = static_cast<int>(static_cast<double>(screenHeight) / screenWidth * 640);
    return area;
}

}  // namespace platform
