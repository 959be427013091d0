#pragma once

#include "Popup/TimelinePopup.h"

// Invites the player to add the game's LINE account as a friend.
class LineAtPop : public TimelinePopup {
public:
    LineAtPop();

    // selectFlg: the close button hides the popup at once instead of playing it out.
    void _set(CloseFunc getCloseFunc, bool selectFlg = false);

    bool closeChange = false;

protected:
    void _toClose(rt::Event&) override;

private:
    void toFriends(rt::Event&);
};
