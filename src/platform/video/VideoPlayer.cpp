/*
 * Shows a count-down panel on the stage in place of a real video and hands the caller a
 * PlayOutcome when it ends. The panel doubles as the playing state: it exists exactly while a
 * video runs. A play ends through finish, called either by update when the time is up or by the
 * close button.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/text/TextFormat.h"

namespace platform {

namespace {

std::shared_ptr<rt::TextField> label(rt::Sprite& parent, const std::string& text, int size, std::uint32_t color,
                                     double x, double y, double width) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = "IPAexGothic";
    format.size = size;
    format.color = color;
    format.bold = true;
    format.align = rt::TextAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    // The box is taller than the type to leave room for the line: size 30 gives a height of 48.
    field->setHeight(size * 1.6);
    field->setText(text);
    field->setX(x);
    field->setY(y);
    // Labels stay out of mouse handling, as the call-to-action's text lies over its button.
    field->setMouseEnabled(false);
    parent.addChild(field);
    return field;
}

std::shared_ptr<rt::Sprite> button(rt::Sprite& parent, double cx, double cy, double w, double h, std::uint32_t fill) {
    auto b = std::make_shared<rt::Sprite>();
    b->graphics().lineStyle(4, 0x4E3423);
    b->graphics().beginFill(fill);
    // The shape is drawn around its own origin, so cx and cy place the button's centre and not its
    // corner.
    b->graphics().drawRoundRect(-w / 2, -h / 2, w, h, std::min(w, h));
    b->graphics().endFill();
    b->setX(cx);
    b->setY(cy);
    parent.addChild(b);
    return b;
}

}  // namespace

VideoPlayer::VideoPlayer(rt::Stage& stage, const Clock& clock) : stage_(stage), clock_(clock) {}

VideoPlayer::~VideoPlayer() {
    // The buttons' press handlers capture this player, so the panel must not stay on the stage
    // after it.
    if (panel_ && panel_->parent()) panel_->parent()->removeChild(panel_.get());
}

bool VideoPlayer::play(const std::string& network, int seconds, bool skippable,
                       std::function<void(const PlayOutcome&)> ended) {
    if (panel_) return false;
    ended_ = std::move(ended);
    // A length of zero or less is raised to one second.
    seconds_ = std::max(1, seconds);
    startMs_ = clock_.nowMs();
    clicked_ = false;
    panel_ = std::make_shared<rt::Sprite>();
    panel_->setName("videoPlayer");
    panel_->graphics().beginFill(0x1E2438);
    // The backdrop runs from -400 to 1040 across and from -400 to 1520 down, so it also covers the
    // area left of and above the stage's origin.
    panel_->graphics().drawRect(-400, -400, 1440, 1920);
    panel_->graphics().beginFill(0x2B3A5C);
    panel_->graphics().drawRoundRect(40, 300, 560, 420, 48);
    panel_->graphics().endFill();
    label(*panel_, network, 30, 0xFFE9B0, 40, 340, 560);
    label(*panel_, "動画広告", 26, 0xF3E6C8, 40, 400, 560);
    countdown_ = label(*panel_, std::to_string(seconds_), 96, 0xF3E6C8, 40, 480, 560);
    auto action = button(*panel_, kActionX, kActionY, 320, 88, 0xE0487A);
    action->setName("action");
    // Positions here are relative to the button's centre: starting at -160 with a width of 320
    // spans the button exactly.
    label(*action, "詳しく見る", 28, 0xFFFFFF, -160, -24, 320);
    // A press is just remembered for the outcome; the video plays on.
    action->addEventListener(rt::EventType::Press, [this](rt::Event&) { clicked_ = true; });
    if (skippable) {
        auto close = button(*panel_, kCloseX, kCloseY, 88, 88, 0xA87C55);
        close->setName("close");
        close->graphics().lineStyle(7, 0xF3E6C8);
        close->graphics().moveTo(-16, -16);
        close->graphics().lineTo(16, 16);
        close->graphics().moveTo(16, -16);
        close->graphics().lineTo(-16, 16);
        close->addEventListener(rt::EventType::Press, [this](rt::Event&) { finish(true); });
    }
    stage_.addChild(panel_);
    return true;
}

void VideoPlayer::update() {
    if (!panel_) return;
    const double elapsed = (clock_.nowMs() - startMs_) / 1000.0;
    if (elapsed >= seconds_) return finish(false);
    // Rounding up keeps the last second at 1 and never shows 0: with 5 seconds and 1.2 elapsed,
    // 3.8 becomes 4.
    countdown_->setText(std::to_string(static_cast<int>(std::ceil(seconds_ - elapsed))));
}

void VideoPlayer::finish(bool skipped) {
    if (!panel_) return;
    PlayOutcome outcome;
    outcome.lengthSeconds = seconds_;
    // Closing at 2.5 of 5 seconds counts 2.5; the limit covers a press that comes after the time
    // is up but before the next update.
    outcome.watchedSeconds = std::min<double>(seconds_, (clock_.nowMs() - startMs_) / 1000.0);
    if (!skipped) outcome.watchedSeconds = seconds_;
    outcome.skipped = skipped;
    outcome.clicked = clicked_;
    if (panel_->parent()) panel_->parent()->removeChild(panel_.get());
    panel_ = nullptr;
    countdown_ = nullptr;
    // The callback is taken out and the panel cleared before the call, so playing() is already
    // false when it runs and it may start the next video.
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended(outcome);
}

}  // namespace platform
