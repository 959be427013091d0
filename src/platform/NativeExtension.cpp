#include "platform/NativeExtension.h"

namespace platform {

void ExtensionContext::deliverReports() {
    // A listener may queue another report (or end the run); that one waits for the next frame.
    std::vector<Report> due;
    due.swap(pending_);
    for (const Report& r : due) status_.emit(r.code, r.level);
}

}  // namespace platform
