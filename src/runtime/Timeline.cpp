/*
 * Holds the rules a timeline must keep and the easing curve for its tweens, apart from any
 * playback. The check walks labels, then layers, then actions, and returns at the first fault, so
 * one call yields one message. Goto labels are resolved by the same lookup that callers use.
 * Nothing here changes the timeline.
 */
#include "runtime/Timeline.h"

#include <algorithm>
#include <string>

namespace rt {

// The ends stay at 0 and 1 whatever the ease, because the added term is zero there. Halfway, t =
// 0.5 gives 0.75 at ease 100 and 0.25 at -100.
double easeProgress(double t, double ease) {
    const double e = std::clamp(ease, -100.0, 100.0) / 100.0;
    const double u = std::clamp(t, 0.0, 1.0);
    // Blend of linear and quadratic: positive eases out (fast start), negative eases in.
    return u + e * u * (1 - u);
}

// The map is ordered by frame, so a label used twice resolves to its lowest frame.
std::optional<int> TimelineDef::frameOfLabel(const std::string& label) const {
    for (const auto& [frame, name] : labels)
        if (name == label) return frame;
    return std::nullopt;
}

std::optional<std::string> TimelineDef::problem() const {
    if (totalFrames < 1) return "the timeline has " + std::to_string(totalFrames) + " frames";
    for (const auto& [frame, name] : labels)
        if (frame < 1 || frame > totalFrames)
            return "label '" + name + "' is on frame " + std::to_string(frame) + " of " +
                   std::to_string(totalFrames);
    for (const Layer& layer : layers) {
        // First frame still free in this layer: a keyframe at 1 with span 5 moves it to 6, so a
        // start of 5 overlaps, while 8 leaves an allowed gap.
        int next = 1;
        for (const Keyframe& k : layer.keyframes) {
            const std::string where = "layer '" + layer.name + "', keyframe at frame " +
                                      std::to_string(k.start);
            if (k.span < 1) return where + ": span " + std::to_string(k.span);
            if (k.start < next) return where + ": overlaps the keyframe before it";
            if (k.start + k.span - 1 > totalFrames) return where + ": runs past the last frame";
            if (k.instance && !k.instance->factory) return where + ": the instance has no factory";
            next = k.start + k.span;
        }
    }
    for (const auto& [frame, list] : actions) {
        if (frame < 1 || frame > totalFrames)
            return "actions on frame " + std::to_string(frame) + " of " + std::to_string(totalFrames);
        for (const FrameAction& a : list) {
            const bool isGoto = a.kind == FrameAction::Kind::GotoAndPlay ||
                                a.kind == FrameAction::Kind::GotoAndStop;
            if (!isGoto) continue;
            if (!a.label.empty() && !frameOfLabel(a.label))
                return "frame " + std::to_string(frame) + ": goto to unknown label '" + a.label + "'";
            if (a.label.empty() && a.target.empty() && (a.frame < 1 || a.frame > totalFrames))
                return "frame " + std::to_string(frame) + ": goto to frame " + std::to_string(a.frame);
        }
    }
    return std::nullopt;
}

}  // namespace rt
