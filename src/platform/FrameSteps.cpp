#include "platform/FrameSteps.h"

#include "runtime/Stage.h"

namespace platform {

void runFrameSteps(Services& s) {
    s.timers.fireDue();
    // Platform reports, in a fixed order (the web view's and the simulated ad networks' belong here).
    s.http.poll();
    s.web.deliverReports();
    s.video.deliverReports();
    s.audio.deliverReports();
    s.extensions.deliverReports();
    s.notifications.deliverReports();
    s.stage.tick();
}

}  // namespace platform
