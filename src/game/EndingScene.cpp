/*
 * Plays the closing monologue line by line, then fades out, records the ending as seen and changes
 * scene. Taps and keys only set a click flag, which clickFlgChecker turns into the next line or an
 * early ending. play_loop advances the typing while checkToScene_ is SCENE_PLAYING, and hands over
 * to endingStep once it is SCENE_ENDING. directCloseFlg_ decides whether the close button is
 * offered and which scene follows.
 */
#include "EndingScene.h"

#include <algorithm>
#include <cmath>

#include "ConstTables/EndStatus.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "common/ChildOrStandIn.h"
#include "common/MyUtil.h"
#include "common/TextWrite.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "runtime/text/Utf8.h"
#include "system/input/MyClickManager.h"
#include "system/scene/SceneController.h"
#include "system/text/TextLoader.h"

namespace {

// The tap mark keeps this far from the end of its line.
constexpr double kMarkGap = 5;

}  // namespace

std::vector<std::string> EndingScene::readMonologue(std::string fileText) {
    platform::stripByteOrderMark(fileText);
    std::vector<std::string> lines;
    for (std::string line : MyUtil::split(TextLoader::normalise(std::move(fileText)), "\r")) {
        // Trimming comes before the line break codes are replaced, so a break written at either
        // end of a line survives.
        line = MyUtil::trim(line);
        if (line.empty()) continue;
        for (size_t at = line.find(Pro::KAIGYOU_CODE); at != std::string::npos; at = line.find(Pro::KAIGYOU_CODE, at))
            line.replace(at, std::string_view(Pro::KAIGYOU_CODE).size(), "\n");
        lines.push_back(std::move(line));
    }
    return lines;
}

EndingScene::EndingScene() : BaseScene(rt::Library::shared().timeline(CLASS_NAME)), root_(*Main::getInstance()) {
    platform::Files& files = root_.services().files;
    // If the file cannot be read, lines_ stays empty and textMax() is -1. bunshouSet(0) then
    // returns at once and lastLineShown() holds from the start.
    if (auto text = files.readTextUtf8(files.installedDir() / "textfile" / MONOLOGUE_FILE))
        lines_ = readMonologue(*text);
    endMessage = childOrStandIn<rt::TextField>(*this, "endMessage");
    dummyMessage = childOrStandIn<rt::TextField>(*this, "dummyMessage");
    tapOKAnim = childOrStandIn<rt::MovieClip>(*this, "tapOKAnim");
    toNext = childOrStandIn<rt::MovieClip>(*this, "toNext");
    toClose = childOrStandIn<rt::MovieClip>(*this, "toClose");

    setMouseEnabled(false);
    root_.pro->sceneNoUpdate(root_.pro->sceneNoEnd);
    toClose->setY(toClose->y() - root_.headerHosei());

    markStartY_ = tapOKAnim->y();
    lineWidthLimit_ = endMessage->fieldWidth();
    // One full-width character is measured as the unit for the wrapping estimate in bunshouSet,
    // and the field is then emptied again.
    endMessage->setText("あ");
    charWidth_ = endMessage->textWidth();
    charHeight_ = endMessage->textHeight();
    endMessage->setText("");

    textWrite_ = std::make_unique<TextWrite>(endMessage);
    textWrite_->setWriteSpeed(ENTER_WAIT_MAX);

    // Off the display tree but still held by the member, this field serves only to measure each
    // line before it is typed.
    removeChild(dummyMessage);
    endMessage->setMouseEnabled(false);
    tapOKAnim->setMouseEnabled(false);
    tapOKAnim->setVisible(false);
    tapOKAnim->setMouseChildren(false);

    directCloseFlg_ = root_.pro->directEndingFlg;
    if (!directCloseFlg_) {
        toClose->setVisible(false);
        toClose->setX(PARK);
        toClose->setY(PARK);
    }
    // The request is used up here, so a later ending counts as direct only if the flag is set
    // anew.
    root_.pro->directEndingFlg = false;
}

EndingScene::~EndingScene() = default;

void EndingScene::_start() {
    BaseScene::_start();
    root_.soundMaster->stopBGM();
    MyClickManager& clicks = *root_.myClickManager;
    clicks.addEventListener(toNext.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_NEXT); });
    clicks.setDownMeido(toNext.get(), 0);
    clicks.addEventListener(toClose.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_CLOSE); });
    keys_.listen(root_.services().stage, [this](std::string_view key) {
        if (key == "Escape")
            keyClose();
        else
            keyNext();
    });
    bunshouSet(0);
}

void EndingScene::bunshouSet(int n) {
    if (n < 0 || n > textMax()) return;
    const std::string& line = lines_[n];
    textWrite_->clearText();
    textWrite_->addText(line);

    dummyMessage->setText(line);
    double measured = dummyMessage->textWidth();
    double estimate = static_cast<double>(rt::text::utf8ToU32(line).size()) * charWidth_;
    double offset = measured;
    tapOKAnim->setY(markStartY_);
    // The estimate counts every character as full width. With a limit of 500, a unit of 30 and 20
    // characters it is 600: the mark drops floor(600 / 500) = 1 row and its offset is 100 + 30 + 5
    // = 135. A line that fits uses its measured width instead.
    if (estimate > lineWidthLimit_) {
        tapOKAnim->setY(markStartY_ + charHeight_ * std::floor(estimate / lineWidthLimit_));
        offset = std::fmod(estimate, lineWidthLimit_) + charWidth_ + kMarkGap;
    }
    // A line wider than the field wraps inside it: centre the field, not the unwrapped line.
    endMessage->setX(STAGE_CENTRE_X - std::min(measured, lineWidthLimit_) / 2);
    tapOKAnim->setVisible(false);
    tapOKAnim->setX(endMessage->x() + offset + tapOKAnim->width() / 2);

    textWrite_->writeStart();
    enterWait_ = ENTER_WAIT_MAX;
    // On the last line the mark counts as already set, so it never appears there: no further tap
    // is expected.
    endMarkSetFlg_ = n == textMax();
}

void EndingScene::play_loop() {
    if (checkToScene_ == SCENE_LEFT) return;
    if (checkToScene_ == SCENE_ENDING) {
        endingStep();
        return;
    }
    textWrite_->writeLoop();
    if (!textWrite_->isStart()) {
        // The wait runs only once typing has stopped. Starting from 3, the mark appears on the
        // third such frame.
        if (!endMarkSetFlg_ && --enterWait_ <= 0) {
            tapOKAnim->setVisible(true);
            endMarkSetFlg_ = true;
        }
        if (lastLineShown()) beginEnding(ENDCNT_MAX);
    }
    loopEndSteps();
}

void EndingScene::clickFlgChecker() {
    switch (clickFlg()) {
        case CLICK_FLG_NEXT:
            // A tap during typing or on the last line is dropped, not saved up, because the flag
            // is cleared below in either case.
            if (!textWrite_->isStart() && !lastLineShown()) bunshouSet(++textCnt_);
            break;
        case CLICK_FLG_CLOSE:
            // Starting at FADE_FRAMES skips the stillness and goes straight into the fade.
            beginEnding(FADE_FRAMES);
            break;
        default:
            BaseScene::clickFlgChecker();
            return;
    }
    setClickFlg(0);
}

void EndingScene::beginEnding(int frames) {
    checkToScene_ = SCENE_ENDING;
    endCnt_ = frames;
}

void EndingScene::endingStep() {
    if (endCnt_ > 0) {
        --endCnt_;
        // From 72 the first 48 calls change nothing visible: the count reaches 24 and alpha is
        // still 1. The next 24 bring alpha from 23/24 down to 0, and the call after that leaves
        // the scene.
        if (endCnt_ <= FADE_FRAMES) {
            double alpha = static_cast<double>(endCnt_) / FADE_FRAMES;
            for (rt::DisplayObject* faded :
                 std::initializer_list<rt::DisplayObject*>{endMessage.get(), toClose.get(), tapOKAnim.get()})
                faded->setAlpha(alpha);
        }
        return;
    }
    root_.saveData->setEndingData(EndStatus::ENDING_ONE);
    root_.pro->pageReset();
    // Set so that further play_loop calls return at once and the scene change is requested a
    // single time.
    checkToScene_ = SCENE_LEFT;
    root_.sceneController->toScene(SceneKind::named(directCloseFlg_ ? SELECT_SCENE : TITLE_SCENE));
}

void EndingScene::keyNext() {
    if (checkToScene_ == SCENE_PLAYING) setClickFlg(CLICK_FLG_NEXT);
}

void EndingScene::keyClose() {
    // The key works only where the close button is offered; on a first viewing it does nothing.
    if (checkToScene_ == SCENE_PLAYING && directCloseFlg_) setClickFlg(CLICK_FLG_CLOSE);
}
