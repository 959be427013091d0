#pragma once
// The timeline of a MovieClip as the asset library describes it: numbered frames (from 1), frame
// labels, layers of keyframes with instance spans and classic tweens, and frame actions.
//
// Layers are listed from the back to the front: instances of a later layer are stacked above
// those of an earlier one. Children added by code are stacked above timeline instances that exist
// when they are added.
//
// An instance spans the keyframes of its layer that carry the same `identity`: while the playhead
// moves (by playing or by a goto) between frames whose keyframes share the identity, the same
// object stays; a keyframe with another identity (or none) replaces (or removes) it. The library
// gives a new identity whenever a keyframe starts a new instance.
//
// The timeline writes an instance's properties when it creates the instance; when the playhead
// enters another keyframe of the instance, and on every frame of a tween, it writes those that
// differ from what it wrote last. Otherwise code owns them: a property the timeline does not
// animate keeps what code (or a frame action, such as hiding a hit area) gave it. An instance
// removed by code stays removed for the rest of its span.
//
// A tween runs from a keyframe to the next keyframe of its layer when that one starts right after
// it and has the same identity; position, scale, rotation, alpha and colour are blended with the
// classic ease (-100 eases in, 0 is linear, 100 eases out).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ColorTransform.h"

namespace rt {

class DisplayObject;

using InstanceFactory = std::function<std::shared_ptr<DisplayObject>()>;

// The properties a timeline writes on an instance.
struct InstanceProps {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    // Colour (tint or brightness): its red, green and blue fields are used; alpha comes from
    // `alpha`. std::nullopt leaves the untouched colours.
    std::optional<ColorTransform> color;
    bool visible = true;
};

struct Tween {
    double ease = 0;  // -100..100
};

struct Keyframe {
    struct Instance {
        InstanceFactory factory;
        std::string name;   // the instance name children are found by (may be empty)
        int identity = 0;   // equal identities in a layer are one object
    };
    int start = 1;  // first frame
    int span = 1;   // number of frames it covers
    std::optional<Instance> instance;  // std::nullopt: an empty keyframe
    InstanceProps props;
    std::optional<Tween> tween;  // to the next keyframe
};

struct Layer {
    std::string name;
    std::vector<Keyframe> keyframes;  // ordered by start, not overlapping
};

// The fixed frame behaviours a clip's frames can carry (there is no scripting in assets).
// `target` names a child instance; empty means the clip itself. Targets that do not exist on the
// frame are skipped.
struct FrameAction {
    enum class Kind {
        Stop,            // stop playing (the target)
        Play,            // play (the target)
        GotoAndPlay,     // `frame` or, when set, `label`
        GotoAndStop,     // `frame` or, when set, `label`
        Hide,            // visible = false
        Show,            // visible = true
        SetHitArea,      // the child `target` becomes the clip's hit area; hidden when `hide`
        NoPresses,       // the target stops taking presses itself (mouseEnabled = false)
        NoChildPresses,  // the target's children stop taking presses (mouseChildren = false)
        RemoveFromParent,  // the target leaves its parent
        CacheAsBitmap,   // the target is drawn through a bitmap cache
        SetAlpha,        // alpha = `value`
    };
    Kind kind = Kind::Stop;
    std::string target;
    int frame = 1;
    std::string label;
    double value = 0;
    bool hide = false;
};

struct TimelineDef {
    int totalFrames = 1;
    std::map<int, std::string> labels;  // frame -> label
    std::vector<Layer> layers;          // back to front
    std::map<int, std::vector<FrameAction>> actions;  // frame -> actions, run in order

    // The first problem found (keyframes out of order, overlapping or beyond totalFrames, a
    // goto to an unknown label or frame, ...), or std::nullopt when the timeline is sound.
    std::optional<std::string> problem() const;
    // The frame of a label, or std::nullopt.
    std::optional<int> frameOfLabel(const std::string& label) const;
};

// The classic ease: t in 0..1 bent by ease -100..100.
double easeProgress(double t, double ease);

}  // namespace rt
