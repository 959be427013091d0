#pragma once

#include <memory>

#include "runtime/MovieClip.h"

namespace rt {
class TextField;
}

namespace Select {

// The select screens' header bar: the solved-question counter, the way back and the keyword
// list button with its new mark. Only the two buttons take presses. The game screen has a
// Header of its own, hence the namespace.
class Header : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "SelectHeader";

    explicit Header(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);

    void clearCntSet(int solved, int questions);

    const std::shared_ptr<rt::MovieClip>& toStageBack() const { return toStageBack_; }
    const std::shared_ptr<rt::MovieClip>& toKeyword() const { return toKeyword_; }
    const std::shared_ptr<rt::MovieClip>& newMark() const { return newMark_; }
    const std::shared_ptr<rt::TextField>& currentClear() const { return currentClear_; }
    const std::shared_ptr<rt::TextField>& maxClear() const { return maxClear_; }

private:
    std::shared_ptr<rt::MovieClip> clearCntPlate_, toStageBack_, toKeyword_, newMark_;
    std::shared_ptr<rt::TextField> currentClear_, maxClear_;
};

}  // namespace Select
