#pragma once

#include <memory>

#include "runtime/MovieClip.h"

// One question plate of a room: frame 1 open or locked, frame 2 solved. Open and solved plates
// carry a pulsing light.
class EriaItem : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "EriaItem";
    static constexpr int FRAME_OPEN = 1;
    static constexpr int FRAME_CLEAR = 2;
    static constexpr double LIGHT_OFF_MEIDO = -0.5;

    explicit EriaItem(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);

    void lightSet(bool on, int stage);
    void playLoop(double alpha);

    bool lightFlg() const { return lightFlg_; }
    const std::shared_ptr<rt::MovieClip>& light() const { return light_; }
    const std::shared_ptr<rt::MovieClip>& eriaSelect() const { return eriaSelect_; }

private:
    std::shared_ptr<rt::MovieClip> light_, eriaSelect_;
    bool lightFlg_ = false;
};
