#pragma once
// A Sprite with a timeline (see Timeline.h).
//
// Construction builds frame 1 (its instances, which build their own frame 1 first) and runs the
// actions of frame 1, so a class derived from MovieClip can find its children by name in its own
// constructor:
//
//     class DoorNormal : public rt::MovieClip {
//     public:
//         DoorNormal() : MovieClip(library.timeline("DoorNormal")) {
//             plate_ = rt::as<rt::MovieClip>(getChildByName("plate"));
//         }
//     };
//
// A goto builds the target frame's children and runs its frame actions before it returns; a goto
// to the frame the clip is already on changes nothing and runs no actions. Frame numbers outside
// 1..totalFrames are clamped; an unknown label throws std::invalid_argument.
// Stage::tick advances every playing clip of its tree by one frame (after the last frame comes
// frame 1; a one-frame clip stays put), parents before children, in child order; clips created
// during a tick start advancing at the next one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Sprite.h"
#include "runtime/Timeline.h"

namespace rt {

struct FrameLabel {
    std::string name;
    int frame;
};

class MovieClip : public Sprite {
public:
    // A one-frame clip with no timeline children.
    MovieClip();
    explicit MovieClip(std::shared_ptr<const TimelineDef> timeline);
    ~MovieClip() override;

    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    // One frame on (or back) and stop; no wrap-around.
    void nextFrame();
    void prevFrame();

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const;
    // The label of the current frame or the nearest labelled frame before it; empty when none.
    std::string currentLabel() const;
    // The label of exactly the current frame; empty when none.
    std::string currentFrameLabel() const;
    std::vector<FrameLabel> currentLabels() const;
    bool isPlaying() const { return playing_; }
    const std::shared_ptr<const TimelineDef>& timeline() const { return timeline_; }

    MovieClip* asClip() override { return this; }

protected:
    // For a derived class that picks its timeline in its constructor body: builds frame 1 of
    // `timeline` (dropping the instances of the old one) and runs its actions.
    void setTimeline(std::shared_ptr<const TimelineDef> timeline);

private:
    friend class Stage;
    struct LayerState;

    // Moves the playhead, updating the instances and running the entered frame's actions.
    void enterFrame(int frame);
    void updateInstances(int frame);
    void runActions(int frame);
    void runAction(const FrameAction& action);
    // One frame on if playing (called by the stage's tick).
    void advance();
    int resolveLabel(std::string_view label) const;
    int clampFrame(int frame) const;

    std::shared_ptr<const TimelineDef> timeline_;
    std::vector<std::unique_ptr<LayerState>> layers_;
    int currentFrame_ = 0;
    bool playing_ = true;
    std::uint64_t bornInTick_ = 0;
};

}  // namespace rt
