#pragma once

#include <memory>

#include "runtime/MovieClip.h"

// One row of the keyword list: frame 1 earned, frame 2 not earned. An earned keyword whose
// commentary is unread blinks its new mark.
class WordItem : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "WordItem";
    static constexpr int FRAME_GOT = 1;
    static constexpr int FRAME_NOT_GOT = 2;

    explicit WordItem(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);

    void newMarkAnimStart();
    void newMarkAnimStop();

    const std::shared_ptr<rt::MovieClip>& roomPlate() const { return roomPlate_; }
    const std::shared_ptr<rt::MovieClip>& wordPlate() const { return wordPlate_; }
    const std::shared_ptr<rt::MovieClip>& noha() const { return noha_; }
    const std::shared_ptr<rt::MovieClip>& stageLight() const { return stageLight_; }
    const std::shared_ptr<rt::MovieClip>& newMark() const { return newMark_; }

private:
    std::shared_ptr<rt::MovieClip> roomPlate_, wordPlate_, noha_, stageLight_, newMark_;
};
