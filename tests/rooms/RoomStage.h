#pragma once
// The room stage clip over a room picture, as the game screen holds it: the picture in the clip's
// holder at the stage origin, its zones read by the clip, zooms run through the clip's fade, and a
// press judged as the game screen judges one.

#include <memory>
#include <string>

#include "Game/StageControll.h"
#include "runtime/Geometry.h"
#include "runtime/Stage.h"

namespace rt {
class Library;
}

namespace kabemi_test {

class RoomStage {
public:
    // The picture is the library's symbol; nullptr picture() when the library has none.
    RoomStage(rt::Library& library, const std::string& symbol);

    StageControll& clip() { return *clip_; }
    const std::shared_ptr<rt::MovieClip>& picture() const { return clip_->currentStageMC; }

    // Shows the frame and reads its zones, as the clip does after a zoom's jump.
    void showFrame(int frame);
    // Zooms to the zoom zone's frame: the whole fade, as the game screen runs it frame by frame.
    void zoom();
    // Whether a press at the stage point confirms an answer that is right: in the zoom zone it
    // zooms instead; else the hit zone, and when that is missed the sub hit zone.
    bool answers(rt::Point press);

    // The zone's rectangle in stage coordinates, from its centre and size.
    static rt::Rectangle stageRect(const rt::DisplayObject& zone);

private:
    rt::Stage stage_;
    std::shared_ptr<StageControll> clip_;
};

}  // namespace kabemi_test
