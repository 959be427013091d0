/*
 * Binds the header bar's named parts once, at construction, and settles which of them react to the
 * mouse; the counter's numbers come in later through clearCntSet, and press handlers are attached
 * from outside through the getters.
 */
#include "Select/Header.h"

#include "common/ChildOrStandIn.h"
#include "runtime/TextField.h"

namespace Select {

Header::Header(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    clearCntPlate_ = childOrStandIn<rt::MovieClip>(*this, "clearCntPlate");
    currentClear_ = childOrStandIn<rt::TextField>(*clearCntPlate_, "currentClear");
    maxClear_ = childOrStandIn<rt::TextField>(*clearCntPlate_, "maxClear");
    toStageBack_ = childOrStandIn<rt::MovieClip>(*this, "toStageBack");
    toKeyword_ = childOrStandIn<rt::MovieClip>(*this, "toKeyword");
    newMark_ = childOrStandIn<rt::MovieClip>(*toKeyword_, "newMark");
    clearCntPlate_->setMouseEnabled(false);
    clearCntPlate_->setMouseChildren(false);
    // A press on the button's inner art then counts for the button itself, the object that
    // handlers are registered on.
    toStageBack_->setMouseChildren(false);
    newMark_->setMouseEnabled(false);
    setMouseEnabled(false);
}

void Header::clearCntSet(int solved, int questions) {
    currentClear_->setText(std::to_string(solved));
    maxClear_->setText(std::to_string(questions));
}

}  // namespace Select
