#pragma once

#include <memory>

#include "Popup/TimelinePopup.h"

// The notice on the select screen that the ending can be seen; its second button starts it.
// Both buttons are taken at any time, also while it opens.
class EndPop : public TimelinePopup {
public:
    EndPop();

    void _set(CloseFunc getCloseFunc);

protected:
    void _toClose(rt::Event&) override;
    // Starts the ending as its first, complete viewing, without closing the popup.
    void _toOk(rt::Event&) override;

private:
    std::shared_ptr<rt::DisplayObject> toEnding;
};
