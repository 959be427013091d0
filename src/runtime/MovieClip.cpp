/*
 * Moves a clip's playhead along its timeline and makes its children match. Each move goes through
 * enterFrame, which sets the frame number, brings every layer's instance in line with the keyframe
 * there, then runs the frame's actions; these may lead back into enterFrame on this clip or
 * another. layers_ runs parallel to the timeline's layers and remembers what each one placed, so
 * an instance lives on across keyframes that share its identity. setTimeline builds both, and so
 * comes before any other use.
 */
#include "runtime/MovieClip.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "runtime/Cast.h"
#include "runtime/Stage.h"

namespace rt {

namespace {

// Stands in for a null timeline, so that timeline_ can be dereferenced without a check.
const std::shared_ptr<const TimelineDef>& emptyTimeline() {
    static const auto def = std::make_shared<const TimelineDef>();
    return def;
}

// Spans are half-open: a keyframe with start 5 and span 10 holds frames 5 to 14. A frame in no
// span gives nullptr, an empty layer.
const Keyframe* keyframeAt(const Layer& layer, int frame) {
    for (const Keyframe& k : layer.keyframes)
        if (frame >= k.start && frame < k.start + k.span) return &k;
    return nullptr;
}

// The keyframe a tween from `k` runs to, or nullptr when `k` does not tween.
const Keyframe* tweenEnd(const Layer& layer, const Keyframe& k) {
    if (!k.tween || !k.instance) return nullptr;
    // The end must start exactly where the span of `k` stops and show the same identity; otherwise
    // the properties of `k` hold for its whole span.
    for (const Keyframe& n : layer.keyframes)
        if (n.start == k.start + k.span)
            return n.instance && n.instance->identity == k.instance->identity ? &n : nullptr;
    return nullptr;
}

InstanceProps propsAt(const Layer& layer, const Keyframe& k, int frame) {
    const Keyframe* end = tweenEnd(layer, k);
    if (end == nullptr) return k.props;
    // With start 1 and span 10, frame 6 gives 0.5 before easing. The fraction stays below 1 inside
    // the span: the end values come with the next keyframe itself. The span is not zero here, as
    // keyframeAt would not have matched it.
    const double t = easeProgress(double(frame - k.start) / k.span, k.tween->ease);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    const InstanceProps& a = k.props;
    const InstanceProps& b = end->props;
    InstanceProps p = a;
    p.x = mix(a.x, b.x);
    p.y = mix(a.y, b.y);
    p.scaleX = mix(a.scaleX, b.scaleX);
    p.scaleY = mix(a.scaleY, b.scaleY);
    p.rotation = mix(a.rotation, b.rotation);
    p.alpha = mix(a.alpha, b.alpha);
    // When one side has no colour, the default transform takes its place, so a tint can fade in or
    // out.
    if (a.color || b.color)
        p.color = ColorTransform::interpolate(a.color.value_or(ColorTransform{}),
                                              b.color.value_or(ColorTransform{}), t);
    return p;
}

// Writes the properties of `now` that differ from what the timeline wrote `before` (all of them
// for a new instance), so what code set on the others stays.
void writeProps(DisplayObject& o, const InstanceProps& now, const InstanceProps* before) {
    if (before == nullptr || before->x != now.x) o.setX(now.x);
    if (before == nullptr || before->y != now.y) o.setY(now.y);
    if (before == nullptr || before->scaleX != now.scaleX) o.setScaleX(now.scaleX);
    if (before == nullptr || before->scaleY != now.scaleY) o.setScaleY(now.scaleY);
    if (before == nullptr || before->rotation != now.rotation) o.setRotation(now.rotation);
    if (before == nullptr || before->visible != now.visible) o.setVisible(now.visible);
    // Alpha and colour share one transform on the object, so a change in either writes both, and
    // alpha replaces the multiplier and offset the colour brought.
    if (before == nullptr || before->alpha != now.alpha || before->color != now.color) {
        ColorTransform ct = now.color.value_or(ColorTransform{});
        ct.alphaMultiplier = now.alpha;
        ct.alphaOffset = 0;
        o.setColorTransform(ct);
    }
}

// Frame actions may send clips to frames whose actions send them on; past this depth a chain of
// gotos is taken for a loop in the asset and cut.
constexpr int kMaxGotoDepth = 32;
// One count for all clips, since a chain can pass from clip to clip. Clips built while a frame is
// entered count too, as their constructors enter frame 1.
int gotoDepth = 0;

// Holds one level of gotoDepth for as long as a frame is being entered, however it is left (a
// linked class's constructor may throw out of it).
class GotoDepthLevel {
public:
    GotoDepthLevel() { ++gotoDepth; }
    ~GotoDepthLevel() { --gotoDepth; }
    GotoDepthLevel(const GotoDepthLevel&) = delete;
    GotoDepthLevel& operator=(const GotoDepthLevel&) = delete;
};

}  // namespace

// What one layer has placed. `active` stays true when code takes the instance away, which keeps
// the timeline from building it again while the same identity goes on.
struct MovieClip::LayerState {
    // Weak, so that a record here does not keep alive a child that was removed.
    std::weak_ptr<DisplayObject> instance;
    int identity = 0;
    bool active = false;
    const Keyframe* keyframe = nullptr;
    InstanceProps written;  // what the timeline last wrote on the instance

    // The instance while it is still this clip's child.
    std::shared_ptr<DisplayObject> liveIn(const MovieClip& clip) const {
        auto o = instance.lock();
        return o && o->parent() == &clip ? o : nullptr;
    }
};

MovieClip::MovieClip() : MovieClip(nullptr) {}

MovieClip::MovieClip(std::shared_ptr<const TimelineDef> timeline) : bornInTick_(Stage::tickCount()) {
    setTimeline(std::move(timeline));
}

MovieClip::~MovieClip() = default;

// The old instances are removed while layers_ still knows them.
void MovieClip::setTimeline(std::shared_ptr<const TimelineDef> timeline) {
    for (const auto& st : layers_)
        if (auto o = st->liveIn(*this)) removeChild(o.get());
    timeline_ = timeline ? std::move(timeline) : emptyTimeline();
    layers_.clear();
    for (std::size_t i = 0; i < timeline_->layers.size(); ++i)
        layers_.push_back(std::make_unique<LayerState>());
    // 0 is no real frame, so enterFrame(1) is not mistaken for a goto to the current frame.
    currentFrame_ = 0;
    playing_ = true;
    enterFrame(1);
}

// At least 1, even for an empty timeline, as std::clamp needs an upper bound no lower than its
// lower one.
int MovieClip::totalFrames() const { return std::max(1, timeline_->totalFrames); }

int MovieClip::clampFrame(int frame) const { return std::clamp(frame, 1, totalFrames()); }

int MovieClip::resolveLabel(std::string_view label) const {
    const auto frame = timeline_->frameOfLabel(std::string(label));
    if (!frame)
        throw std::invalid_argument("gotoAndPlay/gotoAndStop: frame label '" + std::string(label) +
                                    "' not found in clip '" + name() + "'");
    return *frame;
}

void MovieClip::play() { playing_ = true; }
void MovieClip::stop() { playing_ = false; }

void MovieClip::gotoAndPlay(int frame) {
    // Set before the frame is entered, so that a Stop action there has the last word; gotoAndStop
    // likewise lets a Play action win.
    playing_ = true;
    enterFrame(clampFrame(frame));
}

void MovieClip::gotoAndPlay(std::string_view label) { gotoAndPlay(resolveLabel(label)); }

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    enterFrame(clampFrame(frame));
}

void MovieClip::gotoAndStop(std::string_view label) { gotoAndStop(resolveLabel(label)); }

// On the last frame the clamp gives the current frame again: the clip stops, but no actions run.
void MovieClip::nextFrame() { gotoAndStop(currentFrame_ + 1); }
void MovieClip::prevFrame() { gotoAndStop(currentFrame_ - 1); }

std::string MovieClip::currentLabel() const {
    std::string label;
    // Relies on the labels coming in rising frame order: with labels at 1 and 10, frame 7 ends
    // with the one at 1.
    for (const auto& [frame, name] : timeline_->labels)
        if (frame <= currentFrame_) label = name;
    return label;
}

std::string MovieClip::currentFrameLabel() const {
    const auto it = timeline_->labels.find(currentFrame_);
    return it == timeline_->labels.end() ? std::string() : it->second;
}

std::vector<FrameLabel> MovieClip::currentLabels() const {
    std::vector<FrameLabel> out;
    for (const auto& [frame, name] : timeline_->labels) out.push_back({name, frame});
    return out;
}

void MovieClip::advance() {
    if (!playing_ || totalFrames() <= 1) return;
    enterFrame(currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1);
}

void MovieClip::enterFrame(int frame) {
    if (frame == currentFrame_) return;
    // Returns before currentFrame_ changes, so a goto that is cut leaves the clip where it was.
    if (gotoDepth >= kMaxGotoDepth) return;
    const GotoDepthLevel level;
    currentFrame_ = frame;
    updateInstances(frame);
    runActions(frame);
}

void MovieClip::updateInstances(int frame) {
    const auto timeline = timeline_;  // kept alive even if an action swaps it
    for (std::size_t li = 0; li < timeline->layers.size(); ++li) {
        const Layer& layer = timeline->layers[li];
        LayerState& st = *layers_[li];
        const Keyframe* k = keyframeAt(layer, frame);
        // Identity decides, not the keyframe, so one instance can run through several keyframes.
        const bool same = k && k->instance && st.active && st.identity == k->instance->identity;
        if (same) {
            // On a later frame of a keyframe without a tween the timeline's values cannot have
            // changed, so nothing is written.
            if (auto o = st.liveIn(*this); o && (st.keyframe != k || tweenEnd(layer, *k))) {
                const InstanceProps now = propsAt(layer, *k, frame);
                writeProps(*o, now, &st.written);
                st.written = now;
            }
            st.keyframe = k;
            continue;
        }
        if (st.active) {
            if (auto old = st.liveIn(*this)) removeChild(old.get());
            st = LayerState{};
        }
        if (!k || !k->instance) continue;
        std::shared_ptr<DisplayObject> o = k->instance->factory();
        // The layer stays inactive, so the factory is asked again on the next frame entered.
        if (!o) continue;
        o->setName(k->instance->name);
        st.written = propsAt(layer, *k, frame);
        writeProps(*o, st.written, nullptr);
        // Above the instances of the layers behind, below those of the layers in front.
        int index = 0;
        // With layer 0's instance at 0, a child added by code at 1 and layer 2's instance at 2,
        // layer 1 gets index 1 from behind and 2 from in front. The front one wins, so the new
        // instance lands above the added child; with nothing in front it would go in at 1, below
        // it.
        std::optional<int> inFront;
        for (std::size_t other = 0; other < layers_.size(); ++other) {
            auto live = other == li ? nullptr : layers_[other]->liveIn(*this);
            if (!live) continue;
            const int at = getChildIndex(live.get());
            if (other < li) index = std::max(index, at + 1);
            else inFront = std::min(inFront.value_or(at), at);
        }
        if (inFront) index = *inFront;
        st.instance = o;
        st.identity = k->instance->identity;
        st.active = true;
        st.keyframe = k;
        insertChild(o, std::min(index, numChildren()), "timeline");
        // The instance asked to be removed while it was being built and had no parent yet. The
        // layer stays active, so the next frame does not build it again.
        if (o->removeWhenPlaced_ && o->parent() == this) {
            o->removeWhenPlaced_ = false;
            removeChild(o.get());
        }
    }
}

void MovieClip::runActions(int frame) {
    const auto timeline = timeline_;
    const auto it = timeline->actions.find(frame);
    if (it == timeline->actions.end()) return;
    // A goto among these enters its frame at once, nested in this loop; the remaining actions of
    // this frame still run afterwards.
    for (const FrameAction& a : it->second) runAction(a);
}

void MovieClip::runAction(const FrameAction& a) {
    using K = FrameAction::Kind;
    std::shared_ptr<DisplayObject> target =
        a.target.empty() ? as<DisplayObject>(this) : getChildByName(a.target);
    DisplayObject* t = a.target.empty() ? this : target.get();
    // An action naming a child that is not there is skipped.
    if (t == nullptr) return;
    MovieClip* clip = t->asClip();
    switch (a.kind) {
        case K::Stop:
            if (clip) clip->stop();
            break;
        case K::Play:
            if (clip) clip->play();
            break;
        case K::GotoAndPlay:
        case K::GotoAndStop: {
            if (!clip) break;
            int frame = a.frame;
            if (!a.label.empty()) {
                const auto f = clip->timeline_->frameOfLabel(a.label);
                // Unlike the public gotos by label, an unknown label here is ignored rather than
                // thrown.
                if (!f) break;
                frame = *f;
            }
            if (a.kind == K::GotoAndPlay) clip->gotoAndPlay(frame);
            else clip->gotoAndStop(frame);
            break;
        }
        case K::Hide: t->setVisible(false); break;
        case K::Show: t->setVisible(true); break;
        case K::SetHitArea:
            if (t == this) break;
            setHitArea(target);
            if (a.hide) t->setVisible(false);
            break;
        case K::NoPresses:
            if (auto* io = dynamic_cast<InteractiveObject*>(t)) io->setMouseEnabled(false);
            break;
        case K::NoChildPresses:
            if (auto* c = t->asContainer()) c->setMouseChildren(false);
            break;
        case K::RemoveFromParent:
            // Frame 1 runs inside the constructor, before there is a parent, so the removal is
            // left to updateInstances, right after it inserts the clip.
            if (t->parent() != nullptr) t->parent()->removeChild(t);
            else t->removeWhenPlaced_ = true;
            break;
        case K::CacheAsBitmap: t->setCacheAsBitmap(true); break;
        case K::SetAlpha: t->setAlpha(a.value); break;
    }
}

}  // namespace rt
