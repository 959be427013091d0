#pragma once

#include <memory>

#include "Popup/TimelinePopup.h"

// The hint of the current question. A hint is unlocked by a reward video that the mediation
// counts as earned; once unlocked it is kept in the save data and shown at once at every
// opening. The close button is taken only while the popup rests.
class HintPop : public TimelinePopup {
public:
    static constexpr int FRAME_OK_PLAY_DOUGA = 1;  // a video can be watched
    static constexpr int FRAME_NG_PLAY_DOUGA = 2;  // no video now
    static constexpr int FRAME_VIEW_HINT = 3;

    HintPop();

    void _set(CloseFunc getCloseFunc);

    std::shared_ptr<rt::MovieClip> textMC;
    bool zurashiFlg = false;

protected:
    void _toClose(rt::Event&) override;

private:
    void toPlay(rt::Event&);
    void onAdViewed(bool earned);
    void showHint();
    // The page's buttons, found again after every page change.
    std::shared_ptr<rt::DisplayObject> pageButton(const char* name) const;

    int question_ = 0;
};
