/*
 * Looks up the bar's buttons and room plate in its timeline, limits mouse input to the buttons and
 * writes the current stage's room number on the plate.
 */
#include "Game/Header.h"

#include "Game/StageTitle.h"
#include "Main.h"
#include "Popup/PopupParts.h"
#include "lib/KUtil.h"
#include "lib/Pro.h"
#include "runtime/TextField.h"

Header::Header(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    toStageBack = getChildByName("toStageBack");
    toQuestion = getChildByName("toQuestion");
    toHint = getChildByName("toHint");
    roomPlate = popupPart<rt::TextField>(this, "currentStagePic/roomPlate");
    KUtil::mcExceptAllMouseEnaChildFalse(*this, true, {toStageBack, toQuestion, toHint});
    // Read once, at construction; a later stage change does not update this plate.
    const Main* root = Main::getInstance();
    // setText keeps the plate's own text format.
    if (roomPlate && root && root->pro) roomPlate->setText(StageTitle::roomNumber(root->pro->currentStageTitle()));
}
