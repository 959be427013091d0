/*
 * Keeps one sprite and one frame listener, and runs both fades through them. interAntenLoop makes
 * the sprite on first use, and later calls reuse it. Both fades go through follow, which steps the
 * opacity on each frame and runs its callback at 0 or 1. Starting a fade replaces the one under
 * way, whose callback then does not run.
 */
#include "system/scene/AntenSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Main.h"
#include "runtime/Sprite.h"

AntenSprite::AntenSprite(Main& root) : root_(root) {}

AntenSprite::~AntenSprite() {
    stopFollowing();
    if (sprite_ && sprite_->parent()) sprite_->parent()->removeChild(sprite_);
}

void AntenSprite::interAntenLoop(const std::string& color, std::function<void()> opaque) {
    if (!sprite_) {
        sprite_ = std::make_shared<rt::Sprite>();
        sprite_->setName("antenSprite");
    }
    if (color != antenColor_ || sprite_->graphics().empty()) {
        antenColor_ = color;
        draw(static_cast<std::uint32_t>(std::strtoul(color.c_str(), nullptr, 16)));
    }
    // Every call restarts at 0, so the callback comes on the fifth frame even if the sprite was
    // opaque before.
    sprite_->setAlpha(0);
    root_.root()->addChild(sprite_);
    follow(ALPHA_STEP, std::move(opaque));
}

void AntenSprite::interMeitenLoop() {
    if (!opaque()) return;
    follow(-ALPHA_STEP, [this] {
        if (sprite_->parent()) sprite_->parent()->removeChild(sprite_);
    });
}

bool AntenSprite::opaque() const { return sprite_ && sprite_->parent() && sprite_->alpha() >= 1; }

// Covers the whole display, its margins around the stage included.
void AntenSprite::draw(std::uint32_t rgb) {
    // With a display 1000 wide and a stage of 800 the extra is 200: the rectangle starts at -200
    // and is 1200 wide, reaching 1000.
    double extraWidth = root_.displayWidth - Main::stageWidth;
    double extraHeight = root_.displaynHeight - Main::stageHeight;
    rt::Graphics& g = sprite_->graphics();
    g.clear();
    g.beginFill(rgb);
    g.drawRect(-extraWidth, -extraHeight, root_.displayWidth + extraWidth, root_.displaynHeight + extraHeight);
    g.endFill();
}

void AntenSprite::follow(double step, std::function<void()> done) {
    stopFollowing();
    frameListener_ =
        sprite_->addEventListener(rt::EventType::EnterFrame, [this, step, done = std::move(done)](rt::Event&) {
            // Five steps of 0.2 land on 0 or 1 exactly, not a rounding error short of it.
            double alpha = std::clamp(std::round((sprite_->alpha() + step) * 1000) / 1000, 0.0, 1.0);
            sprite_->setAlpha(alpha);
            if (alpha > 0 && alpha < 1) return;
            // Stops before the callback, so that a fade started inside it is not cancelled here.
            stopFollowing();
            done();
        });
}

void AntenSprite::stopFollowing() {
    if (frameListener_ == 0) return;
    sprite_->removeEventListener(frameListener_);
    frameListener_ = 0;
}
