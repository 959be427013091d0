/*
 * Builds a column of five question plates and sets them up for one room. The constructor takes two
 * plates from the artwork and adds the rest at the same spacing. _set then shows as many as the
 * stage has questions, with frame, brightness and clickability taken from the saved status.
 * lightLoop, called per frame, pulses the lights together, using plate 1's alpha as the shared
 * value.
 */
#include "Select/EriaScroll.h"

#include <algorithm>

#include "ConstTables/PlayStatus.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "Select/EriaItem.h"
#include "Select/ViewPlace.h"
#include "common/ChildOrStandIn.h"
#include "common/MyUtil.h"
#include "lib/Pro.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"

namespace {

// The part of a stage title before its first white space: the room number with "号室".
std::string roomNumberOf(const std::string& title) {
    // A failed search gives npos, the largest size_t, so min picks the earliest space found, and a
    // title without one is kept whole.
    size_t end = std::min(title.find_first_of(" \t"), title.find("\u3000"));
    return title.substr(0, end);
}

}  // namespace

EriaScroll::EriaScroll(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    selects_ = childOrStandIn<rt::MovieClip>(*this, "selects");
    auto stagePic = childOrStandIn<rt::MovieClip>(*selects_, "currentStagePic");
    stagePic->setMouseChildren(false);
    roomPlate_ = childOrStandIn<rt::TextField>(*stagePic, "roomPlate");
    selectErias_[0] = childOrStandIn<EriaItem>(*selects_, "item1");
    selectErias_[1] = childOrStandIn<EriaItem>(*selects_, "item2");
    // The artwork's first two plates define the step: at y 100 and 180, the third goes to 260.
    double spacing = selectErias_[1]->y() - selectErias_[0]->y();
    for (int i = 2; i < ERIA_LENGTH; ++i) {
        auto plate = rt::Library::shared().createAs<EriaItem>(EriaItem::CLASS_NAME);
        if (!plate) plate = std::make_shared<EriaItem>();
        plate->setName("item" + std::to_string(i + 1));
        plate->setX(selectErias_[0]->x());
        plate->setY(selectErias_[i - 1]->y() + spacing);
        selects_->addChild(plate);
        selectErias_[i] = plate;
    }
}

void EriaScroll::_set(int stage, int firstQuestion) {
    Main& root = *Main::getInstance();
    roomPlate_->setText(roomNumberOf(root.pro->stageTitle(firstQuestion)));
    changeLoopFlg_ = false;
    int questions = root.pro->getStageCnt(stage);
    MyClickManager& clicks = *root.myClickManager;
    for (int i = 1; i <= ERIA_LENGTH; ++i) {
        EriaItem& plate = *selectErias_[i - 1];
        plate.setVisible(i <= questions);
        if (i > questions) continue;
        // Questions are numbered across rooms: with a first question of 11, plate 3 reads status
        // 13.
        int status = root.saveData->getEriasStatus(firstQuestion + i - 1);
        // A room's first question is open even if the save says otherwise; only this local value
        // is raised, not the save data.
        if (i == 1 && status < PlayStatus::YET_ENTER) status = PlayStatus::YET_ENTER;
        bool open = status >= PlayStatus::YET_ENTER;
        plate.gotoAndStop(status >= PlayStatus::CLEAR ? EriaItem::FRAME_CLEAR : EriaItem::FRAME_OPEN);
        MyUtil::meidoChange(plate, open ? 0 : LOCKED_MEIDO);
        plate.setMouseEnabled(open);
        // The click manager holds its own flag for the plate, so it is updated along with the
        // mouse setting.
        clicks.setClickFlg(&plate, open);
        plate.lightSet(open, stage);
        plate.eriaSelect()->gotoAndStop(i);
    }
}

// The alpha falls from 1 to 0.4 and rises again in steps of 0.025, 24 calls each way. _set starts
// it at 1 and falling.
void EriaScroll::lightLoop() {
    double alpha = selectErias_[0]->light()->alpha();
    if (!changeLoopFlg_) {
        alpha -= CHANGE_ALPHA_PLUS_MINUS;
        // The small margin makes the turn happen on the intended step despite rounding in the
        // repeated subtraction.
        if (alpha <= CHANGE_ALPHA_BASE + 1e-9) changeLoopFlg_ = true;
    } else {
        alpha += CHANGE_ALPHA_PLUS_MINUS;
        if (alpha >= 1 - 1e-9) changeLoopFlg_ = false;
    }
    for (const auto& plate : selectErias_) plate->playLoop(alpha);
}

void EriaScroll::gamenSet() { ViewPlace::gamenSet(*this); }

void EriaScroll::gamenOut() { ViewPlace::gamenOut(*this); }
