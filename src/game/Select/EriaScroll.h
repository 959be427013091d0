#pragma once

#include <array>
#include <memory>

#include "runtime/MovieClip.h"

class EriaItem;
namespace rt {
class TextField;
}

// The question plates of one room: its room plate and a column of up to five plates, one per
// question of the stage, in their states.
class EriaScroll : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "EriaScroll";
    static constexpr int ERIA_LENGTH = 5;
    static constexpr double CHANGE_ALPHA_BASE = 0.4;
    static constexpr double CHANGE_ALPHA_PLUS_MINUS = 0.025;
    static constexpr double LOCKED_MEIDO = -0.5;

    explicit EriaScroll(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);

    void _set(int stage, int firstQuestion);
    void lightLoop();
    void gamenSet();
    void gamenOut();

    // Plates 1 to 5.
    const std::shared_ptr<EriaItem>& selectErias(int plate) const { return selectErias_[plate - 1]; }
    const std::shared_ptr<rt::TextField>& roomPlate() const { return roomPlate_; }
    bool changeLoopFlg() const { return changeLoopFlg_; }

private:
    std::shared_ptr<rt::MovieClip> selects_;
    std::shared_ptr<rt::TextField> roomPlate_;
    std::array<std::shared_ptr<EriaItem>, ERIA_LENGTH> selectErias_;
    bool changeLoopFlg_ = false;
};
