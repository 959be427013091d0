#pragma once

#include "Popup/TimelinePopup.h"

// The one-time introduction to the keyword list on the select screen; all of its content is
// drawn in its clip. The close button is taken at any time.
class KeyWordComment : public TimelinePopup {
public:
    KeyWordComment();

    void _set(CloseFunc getCloseFunc);

protected:
    void _toClose(rt::Event&) override;
};
