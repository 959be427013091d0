#pragma once

#include <memory>

#include "runtime/MovieClip.h"

namespace rt {
class TextField;
}

// The game screen's top bar: the room plate and the back, question and hint buttons. The
// buttons take presses as a whole; nothing else in the bar takes any.
class Header : public rt::MovieClip {
public:
    explicit Header(std::shared_ptr<const rt::TimelineDef> timeline);

    std::shared_ptr<rt::DisplayObject> toStageBack;
    std::shared_ptr<rt::DisplayObject> toQuestion;
    std::shared_ptr<rt::DisplayObject> toHint;
    std::shared_ptr<rt::TextField> roomPlate;
};
