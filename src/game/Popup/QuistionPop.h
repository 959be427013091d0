#pragma once

#include <memory>

#include "Popup/TimelinePopup.h"

namespace rt {
class TextField;
}

// The text of the current question on the game screen, with its number. The close button is
// taken at any time, also while it opens.
class QuistionPop : public TimelinePopup {
public:
    QuistionPop();

    void _set(CloseFunc getCloseFunc, bool senyouSoundFlg = false);

protected:
    void _toClose(rt::Event&) override;

private:
    std::shared_ptr<rt::MovieClip> questionTitle;
    std::shared_ptr<rt::TextField> questionHonbun;
};
