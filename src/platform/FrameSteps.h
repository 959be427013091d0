#pragma once

#include "platform/Services.h"

namespace platform {

// Steps 1 to 4 of a frame, the same in the window and headless: due timers fire, platform
// reports are delivered (HTTP answers, end-of-pass sounds, native extensions' status reports, remote notifications), then the stage ticks (clips
// advance, frame listeners run). Rendering, step 5, is the caller's.
void runFrameSteps(Services& services);

}  // namespace platform
