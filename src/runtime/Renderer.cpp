#include "runtime/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "runtime/BitmapData.h"
#include "runtime/ColorPass.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/PictureMemory.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace rt {

namespace {

// Pictures larger than this many times the target are not cached (long scrolling lists).
constexpr double kMaxCacheTargets = 2.5;
// Subtrees cheaper than this are drawn afresh rather than cached on their own.
constexpr int kMinCacheCost = 3;
// Still neighbours are kept as one picture when they fill at least this share of what it shows.
constexpr double kMinRunFill = 0.5;
// A cached picture whose changes inside cover more than this share of it is drawn again whole.
constexpr double kMaxRepaintShare = 0.25;
// At most this many separate rectangles are repainted; more are merged into their bounds.
constexpr std::size_t kMaxDamageRects = 12;
// The picture of a run of still children is kept this many frames out of use: a member that
// blinks comes back to rest, and the runs beside it come back too.
constexpr int kRunIdleFrames = 24;
// The pictures kept between frames hold at most about this many targets' pixels (more while the
// frame being drawn uses more): at 1080 x 1920, 41 MB.
constexpr double kPictureBudgetTargets = 5;
// A text's picture stands for it while its scale changes only this much (past it, it is made
// again): shrunk, it stays sharp; enlarged, it blurs.
constexpr double kMinScaledPicture = 0.5;
constexpr double kMaxScaledPicture = 1.15;
// A device matrix whose determinant is this small squashes what it draws to a line or a point.
constexpr double kFlat = 1e-12;

bool isFlat(const Matrix& m) { return std::abs(m.a * m.d - m.b * m.c) < kFlat; }

bool sameLinear(const Matrix& m, const Matrix& n) {
    constexpr double eps = 1e-9;
    return std::abs(m.a - n.a) < eps && std::abs(m.b - n.b) < eps && std::abs(m.c - n.c) < eps &&
           std::abs(m.d - n.d) < eps;
}

// `m` scaled up to the scale step of `rootScale` at or above its own, its rotation and place
// kept: the pictures of texts whose scale changes are made there. A text at rest is drawn at the
// root's own scale, a step: a popup's text scaling open to it is pictured at the size its glyphs
// then rest at, rather than putting them in the font caches at another. (`m` is not flat.)
Matrix onScaleStep(const Matrix& m, double rootScale) {
    const double scale = m.scale();
    const double stepped = rootScale * stepScale(scaleStepAtOrAbove(scale / rootScale));
    // (Exactly the root's matrix for a plain scale to the root's: Cairo tells fonts apart by
    // their exact matrices.)
    if (m.b == 0 && m.c == 0 && m.a == m.d && m.a > 0) return {stepped, 0, 0, stepped, m.tx, m.ty};
    const double by = stepped / scale;
    return {m.a * by, m.b * by, m.c * by, m.d * by, m.tx, m.ty};
}

bool isIntegral(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// What a cached picture holds of an object's colour transform: everything but a plain alpha
// multiplier, which is applied when the picture is composited.
ColorTransform bakedPart(ColorTransform ct) {
    if (ct.alphaOffset == 0) ct.alphaMultiplier = 1;
    return ct;
}

double paintAlpha(const ColorTransform& ct) { return ct.alphaOffset == 0 ? ct.alphaMultiplier : 1; }

void setMatrix(cairo_t* cr, const Matrix& m) {
    const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
}

void setSourceRgb(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// A device rectangle in whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    double area() const { return double(w) * h; }
    // Rounded out, with a pixel of room for anti-aliasing.
    static PixelRect around(const Rectangle& r) {
        PixelRect p;
        p.x = int(std::floor(r.x)) - 1;
        p.y = int(std::floor(r.y)) - 1;
        p.w = int(std::ceil(r.right())) + 1 - p.x;
        p.h = int(std::ceil(r.bottom())) + 1 - p.y;
        return p;
    }
    PixelRect intersect(const PixelRect& o) const {
        PixelRect p;
        p.x = std::max(x, o.x);
        p.y = std::max(y, o.y);
        p.w = std::min(x + w, o.x + o.w) - p.x;
        p.h = std::min(y + h, o.y + o.h) - p.y;
        return p.empty() ? PixelRect{} : p;
    }
    PixelRect united(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        PixelRect p;
        p.x = std::min(x, o.x);
        p.y = std::min(y, o.y);
        p.w = std::max(x + w, o.x + o.w) - p.x;
        p.h = std::max(y + h, o.y + o.h) - p.y;
        return p;
    }
    bool operator==(const PixelRect&) const = default;
    bool covers(const PixelRect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
};

// Too many rectangles to repaint one by one become their bounds.
void mergeWhenMany(std::vector<PixelRect>& rects) {
    if (rects.size() <= kMaxDamageRects) return;
    PixelRect bounds;
    for (const PixelRect& r : rects) bounds = bounds.united(r);
    rects = {bounds};
}

// Rectangles that overlap become their bounds, until none does (a pixel pass over each then
// touches every pixel once).
void mergeOverlapping(std::vector<PixelRect>& rects) {
    for (std::size_t i = 0; i < rects.size();) {
        const auto other = std::find_if(rects.begin() + i + 1, rects.end(),
                                        [&](const PixelRect& r) { return !r.intersect(rects[i]).empty(); });
        if (other == rects.end()) {
            ++i;
            continue;
        }
        rects[i] = rects[i].united(*other);
        rects.erase(other);
        i = 0;  // the larger one may now overlap an earlier one
    }
}

// A rasterised picture kept between frames (its pixels may be released to keep the renderer's
// pictures within their budget: then it is as if there were none).
struct Picture {
    cairo_surface_t* surface() const { return pixels ? pixels->surface() : nullptr; }
    void drop() { pixels.reset(); }
    int width() const { return cairo_image_surface_get_width(surface()); }
    int height() const { return cairo_image_surface_get_height(surface()); }

    // Where the picture goes for the device matrix `m`, when it can stand for a fresh drawing
    // of `need`: same scale and rotation, the area covered (always, for a complete picture: it
    // moves with what it shows), and either the same pixel phase or an object that is moving (it
    // is placed to the nearest whole pixel, and redrawn exactly once it stops).
    std::optional<Point> placeFor(const Matrix& m, const PixelRect& need, bool moving) const {
        if (!surface() || !sameLinear(builtWith, m)) return std::nullopt;
        const double dx = m.tx - builtWith.tx, dy = m.ty - builtWith.ty;
        const bool samePhase = isIntegral(dx) && isIntegral(dy);
        if (!samePhase && !moving) return std::nullopt;
        if (complete) return Point{origin.x + dx, origin.y + dy};
        const int slack = samePhase ? 0 : 1;
        const PixelRect covered{origin.x + int(std::floor(dx)) + slack, origin.y + int(std::floor(dy)) + slack,
                                width() - slack, height() - slack};
        if (!covered.covers(need)) return std::nullopt;
        return Point{origin.x + dx, origin.y + dy};
    }

    std::unique_ptr<PictureMemory::Pixels> pixels;
    PixelRect origin;  // x, y: device position when drawn with builtWith
    Matrix builtWith;
    bool opaque = false;    // covers its whole rectangle opaquely: copied, not blended
    bool complete = false;  // holds all of what it shows (not cut to the area around the target)
};

// One child as a run of still children was drawn with it.
struct RunMember {
    const DisplayObject* child;
    std::uint64_t version;
    Matrix local;
    ColorTransform color;
    bool visible;
    bool operator==(const RunMember&) const = default;
    // The same child in the same place and look, whatever changed inside it.
    bool samePlace(const RunMember& o) const {
        return child == o.child && local == o.local && color == o.color && visible == o.visible;
    }
};

// An object as the last renderStage found it, to tell what to repaint.
struct DamageRecord {
    bool valid = false;
    std::uint64_t version = 0, contentVersion = 0;
    Matrix matrix;
    ColorTransform color;
    bool shown = false;
    std::uint64_t maskVersion = 0;
    Matrix maskMatrix;
    PixelRect extent;

    bool samePlacement(const DamageRecord& o) const {
        return matrix == o.matrix && color == o.color && shown == o.shown &&
               maskVersion == o.maskVersion && maskMatrix == o.maskMatrix;
    }
};

// Records of objects kept apart from their own (a cached picture's view of its descendants).
using DamageRecords = std::unordered_map<const DisplayObject*, DamageRecord>;

// What a container's cached picture shows, to repaint only what changed inside it since.
struct PictureContents {
    std::uint64_t contentVersion = 0;  // of the container itself: its own drawing, its child list
    PixelRect extent;                  // its device pixels when drawn with the picture's matrix
    DamageRecords descendants;         // as the picture shows them, in its pixels
    std::size_t recordedWhole = 0;     // how many there were at the last whole drawing

    void clear() { *this = {}; }
};

struct RunCache {
    std::vector<RunMember> key;
    Picture picture;
    PictureContents contents;  // extent: the run's area
    bool used = false;
    int idleFrames = 0;  // frames drawn without it since it was last used
};

}  // namespace

// What the renderer remembers of one object between frames.
struct RenderCache {
    Picture picture;
    std::uint64_t builtVersion = 0;
    PictureContents contents;
    // How the object was last seen, to tell whether it holds still.
    std::uint64_t seenVersion = 0;
    Matrix seenMatrix;  // device matrix
    ColorTransform seenColor;
    bool seenVisible = true;
    int stillFrames = 0;  // frames in a row it was seen holding still
    // Whether it ever moved from a place on the target to another (a scrolling list: its pictures
    // get room past the target to move into).
    bool movedInSight = false;
    // A version found not worth caching.
    std::uint64_t rejectedVersion = 0;
    // Pictures of runs of still children (a container whose other children move).
    std::vector<RunCache> runs;
    DamageRecord damage;
};

namespace {

RenderCache& cacheIn(std::shared_ptr<RenderCache>& slot) {
    if (!slot) slot = std::make_shared<RenderCache>();
    return *slot;
}

}  // namespace

// A mask that is one plain opaque rectangle, upright on the target, is drawn as a clip to whole
// pixels (its edges move by less than half a pixel; a clip is Cairo's fast path).
class MaskClip {
public:
    // The device pixels `o`'s mask lets through, when it masks as a clip.
    static std::optional<PixelRect> of(const DisplayObject& o, const Matrix& device) {
        const DisplayObject* mask = o.mask_.get();
        if (mask == nullptr || mask->mask_ != nullptr) return std::nullopt;
        const auto solid = mask->solidRectangle();
        const ColorTransform& color = mask->colorTransform();
        if (!solid || color.alphaMultiplier < 1 || color.alphaOffset != 0) return std::nullopt;
        const auto toMask = o.maskToLocal();
        if (!toMask) return std::nullopt;
        const Matrix m = toMask->then(device);
        if (std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9) return std::nullopt;
        const Rectangle cut = m.transformRect(solid->area);
        const int left = int(std::lround(cut.x)), top = int(std::lround(cut.y));
        return PixelRect{left, top, int(std::lround(cut.right())) - left, int(std::lround(cut.bottom())) - top};
    }
};

// Finds the device areas whose picture changed since the objects were last recorded: walks down
// only into objects that changed, comparing each with its record. The records are the objects'
// own (what the last renderStage showed), or those of a cached picture.
class DamagePass {
public:
    explicit DamagePass(const PixelRect& target, DamageRecords* records = nullptr)
        : target_(target), within_(target), records_(records) {}

    void collect(const DisplayObject& o, const Matrix& device, bool asRoot) {
        const Matrix m = asRoot ? device : o.matrix().then(device);
        DamageRecord& r = record(o);
        const DamageRecord now = snapshot(o, m, asRoot);
        if (!r.valid) {
            add(now.extent);
            recordChildren(o, m);
        } else if (!r.shown && !now.shown) {
            // Hidden before and now: nothing shows, whatever changed.
        } else if (r.version == now.version && r.samePlacement(now)) {
            return;
        } else if (!r.samePlacement(now) || r.contentVersion != now.contentVersion || o.asContainer() == nullptr ||
                   (o.mask_ && !MaskClip::of(o, m))) {
            // (What shows through a true mask is repainted whole: it is composited as one picture.)
            add(r.extent);
            add(now.extent);
            recordChildren(o, m);
        } else {
            // A change inside a container clipped by its mask shows only through the mask's window.
            const PixelRect outer = within_;
            if (o.mask_) within_ = within_.intersect(now.extent);
            for (const auto& child : static_cast<const DisplayObjectContainer&>(o).children())
                collect(*child, m, false);
            within_ = outer;
        }
        r = now;
    }

    // Records `o` and its descendants as they are now, `parent` being its parent's device matrix.
    void recordTree(const DisplayObject& o, const Matrix& parent) {
        const Matrix m = o.matrix().then(parent);
        record(o) = snapshot(o, m, false);
        recordChildren(o, m);
    }
    // Records `o`'s descendants as they are now, `m` being `o`'s device matrix.
    void recordChildren(const DisplayObject& o, const Matrix& m) {
        if (const auto* c = o.asContainer())
            for (const auto& child : c->children()) recordTree(*child, m);
    }

    std::vector<PixelRect> rects;

private:
    DamageRecord& record(const DisplayObject& o) { return records_ ? (*records_)[&o] : cacheIn(o.cache_).damage; }

    DamageRecord snapshot(const DisplayObject& o, const Matrix& m, bool asRoot) const {
        DamageRecord d;
        d.valid = true;
        d.version = o.version_;
        d.contentVersion = o.contentVersion_;
        d.matrix = m;
        d.color = asRoot ? ColorTransform{} : o.colorTransform();
        d.shown = asRoot || (o.visible() && o.maskOwner() == nullptr);
        if (o.mask_) {
            d.maskVersion = o.mask_->version_;
            d.maskMatrix = o.maskToLocal().value_or(Matrix{});
        }
        const bool faded = d.color.alphaMultiplier <= 0 && d.color.alphaOffset <= 0;
        const std::optional<Rectangle> b = o.mask_ ? o.localBounds() : o.cachedSubtreeBounds();
        if (dynamic_cast<const Stage*>(&o) != nullptr) d.extent = target_;
        else if (d.shown && !faded && b) d.extent = PixelRect::around(m.transformRect(*b)).intersect(target_);
        return d;
    }

    void add(const PixelRect& r) {
        const PixelRect seen = r.intersect(within_);
        // (What changed without moving is there twice, before and after.)
        if (!seen.empty() && (rects.empty() || !(rects.back() == seen))) rects.push_back(seen);
    }

    PixelRect target_;
    // What can show of the objects being walked: the target cut by the masks above them.
    PixelRect within_;
    DamageRecords* records_;
};

// One render call: walks the tree drawing, compositing and caching.
class RenderPass {
public:
    // Draws `root` onto `cr` within its clip; `target` is the whole target when the clip is only
    // the part being repainted.
    static void draw(Renderer& r, const DisplayObject& root, cairo_t* cr, const Matrix& toDevice,
                     const PixelRect* target) {
        r.stats_ = {};
        double x1, y1, x2, y2;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const PixelRect clip{int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2) - std::floor(x1)),
                             int(std::ceil(y2) - std::floor(y1))};
        RenderPass(r, target ? *target : clip, toDevice).node(root, cr, toDevice, clip, true);
        cairo_restore(cr);
    }

    // `target`: the whole target in device pixels (cached pictures cover as much of it as they
    // can, whatever part a call repaints); `toDevice`: the root's matrix.
    RenderPass(Renderer& r, const PixelRect& target, const Matrix& toDevice)
        : renderer_(r), caching_(r.caching_), stats_(r.stats_), maxCachePixels_(kMaxCacheTargets * target.area()),
          rootScale_(toDevice.scale()), target_(target), cover_(withMargin(target)) {}

    // Draws `o` through `device`; `clip` is the device area that matters. A root is drawn as it
    // is in its own space (its transform, colour, visibility and mask ignored).
    void node(const DisplayObject& o, cairo_t* cr, const Matrix& device, const PixelRect& clip,
              bool asRoot) {
        const Matrix m = asRoot ? device : o.matrix().then(device);
        const ColorTransform ct = asRoot ? ColorTransform{} : o.colorTransform();
        const Motion motion = caching_ ? motionOf(o, m, ct) : Motion{};
        if (caching_) {
            entry(o).movedInSight = entry(o).movedInSight || motion.movedInSight;
            remember(o, m, ct);
        }
        if (!asRoot && (!o.visible() || o.maskOwner() != nullptr)) return;
        if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;
        // Scaled to nothing, it draws nothing; and Cairo, given a matrix it cannot invert, would
        // draw nothing more at all.
        if (isFlat(m)) return;
        const auto& bounds = o.cachedSubtreeBounds();
        if (!bounds && !isStage(o)) return;
        const PixelRect extent = isStage(o) ? target_ : PixelRect::around(m.transformRect(*bounds));
        if (asRoot || o.mask_ == nullptr) return draw(o, cr, m, ct, extent, clip, false, motion);
        if (const auto cut = MaskClip::of(o, m)) {
            const PixelRect inside = cut->intersect(clip);
            if (inside.empty()) return;
            cairo_save(cr);
            clipTo(cr, inside);
            draw(o, cr, m, ct, extent, inside, false, motion);
            cairo_restore(cr);
            return;
        }
        const auto toMask = o.maskToLocal();
        const auto maskBounds = o.mask_->localBounds();
        if (!toMask || !maskBounds) return;
        const PixelRect window = PixelRect::around(toMask->then(m).transformRect(*maskBounds)).intersect(clip);
        if (!window.empty()) draw(o, cr, m, ct, extent, window, true, motion);
    }

private:
    // How an object drawn now compares with the last time it was seen.
    struct Motion {
        bool still = false;        // the same picture in the same place and look
        bool samePicture = false;  // the same picture at the same scale and rotation
        // Text: the same picture and look at another scale or rotation, or first seen off the
        // scale steps (a popup's text as it starts scaling open).
        bool scaling = false;
        bool movedInSight = false;  // the same picture at the same scale moved from a place in sight
    };
    Motion motionOf(const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
        const RenderCache& c = entry(o);
        const Matrix now = trueMatrix(m);
        const bool samePicture = c.seenVersion == o.version_;
        const bool sameScale = sameLinear(c.seenMatrix, now);
        const bool moved = samePicture && sameScale && (c.seenMatrix.tx != now.tx || c.seenMatrix.ty != now.ty);
        const bool rescaled = samePicture && !sameScale && c.seenVisible && c.seenColor == ct;
        const bool text = dynamic_cast<const TextField*>(&o) != nullptr;
        // (A flat one draws nothing.)
        const bool firstOffStep =
            text && c.seenVersion == 0 && !isFlat(m) && !sameLinear(onScaleStep(m, rootScale_), m);
        return {heldStill(o, m, ct), samePicture && sameScale, text && (rescaled || firstOffStep),
                moved && c.seenVisible && wasInSight(o, c.seenMatrix)};
    }

    // Whether `o`, through the target matrix `seen`, showed on the target.
    bool wasInSight(const DisplayObject& o, const Matrix& seen) const {
        const auto& bounds = o.cachedSubtreeBounds();
        return building_ == 0 && bounds && !PixelRect::around(seen.transformRect(*bounds)).intersect(target_).empty();
    }

    // Draws `o` (its picture spanning `extent`) within `clip`, through its mask when `masked`.
    void draw(const DisplayObject& o, cairo_t* cr, const Matrix& m, const ColorTransform& ct, const PixelRect& extent,
              const PixelRect& clip, bool masked, const Motion& motion) {
        const ScopedFlag inside(insideStill_, motion.still);
        const PixelRect visible = extent.intersect(clip);
        if (visible.empty()) return;
        const ScopedFlag moving(insideMoving_, insideMoving_ || (caching_ && entry(o).movedInSight));
        const double alpha = paintAlpha(ct);
        const ColorTransform baked = bakedPart(ct);
        if (caching_) {
            if (motion.scaling && !masked &&
                (drawScaled(o, cr, m, alpha, clip) ||
                 (pictureOnScaleStep(o, m, extent, baked) && drawScaled(o, cr, m, alpha, clip))))
                return;
            if (const auto place = cachedPicture(o, m, extent, visible, baked, motion)) {
                composite(o, cr, entry(o).picture, *place, alpha, masked, m, clip);
                return;
            }
        }
        if (baked.isIdentity() && !masked) {
            if (alpha >= 1) return subtree(o, cr, m, clip);
            if (const auto solid = o.solidRectangle()) return fillFaded(cr, m, *solid, alpha);
            cairo_save(cr);
            clipTo(cr, visible);
            cairo_push_group(cr);
            subtree(o, cr, m, visible);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
            return;
        }
        // A picture made anyway for a colour transform is kept, of all the object shows on the
        // target, to be repainted where something inside changes (a tweening arrow on a darkened
        // plate) rather than made again; also one made while drawing another picture (it is
        // placed by whole pixels, so it serves wherever the object is drawn at its scale).
        const bool keeping = caching_ && !masked;
        const PixelRect area = keeping ? extent.intersect(target_) : visible;
        Picture fresh = rasterise(
            area, baked,
            [&](cairo_t* pcr, const Matrix& shift, const PixelRect& local) { subtree(o, pcr, m.then(shift), local); },
            keeping ? PictureMemory::Use::kept : PictureMemory::Use::thisFrame);
        composite(o, cr, fresh, {double(area.x), double(area.y)}, alpha, masked, m, clip);
        if (keeping) keep(o, std::move(fresh), m, extent);
    }

    // A plain rectangle fades without a group: one fill with the alpha.
    void fillFaded(cairo_t* cr, const Matrix& m, const SolidRectangle& solid, double alpha) {
        cairo_save(cr);
        setMatrix(cr, m);
        cairo_rectangle(cr, solid.area.x, solid.area.y, solid.area.width, solid.area.height);
        cairo_set_source_rgba(cr, ((solid.rgb >> 16) & 0xFF) / 255.0, ((solid.rgb >> 8) & 0xFF) / 255.0,
                              (solid.rgb & 0xFF) / 255.0, alpha);
        cairo_fill(cr);
        cairo_restore(cr);
        ++stats_.objectsDrawn;
    }

    static bool isStage(const DisplayObject& o) { return dynamic_cast<const Stage*>(&o) != nullptr; }

    static void paintStageColor(cairo_t* cr, const Stage& stage, const PixelRect& clip) {
        cairo_save(cr);
        clipTo(cr, clip);
        setSourceRgb(cr, stage.color());
        cairo_paint(cr);
        cairo_restore(cr);
    }

    static void clipTo(cairo_t* cr, const PixelRect& r) {
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
    }

    RenderCache& entry(const DisplayObject& o) { return cacheIn(o.cache_); }

    // Same picture, same place, same look as the last time it was seen; or hidden then and now
    // (whatever changes inside, it draws nothing); or inside an object that held still (which
    // holds all inside it still, also what was not looked at while its picture served).
    bool heldStill(const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
        if (insideStill_) return true;
        const RenderCache& c = entry(o);
        if (drawsNothing(o)) return !c.seenVisible;
        return c.seenVersion == o.version_ && c.seenMatrix == trueMatrix(m) && c.seenColor == ct &&
               c.seenVisible == o.visible();
    }

    // Hidden, and no other object's mask (a mask is drawn whatever its visibility).
    static bool drawsNothing(const DisplayObject& o) { return !o.visible() && o.maskOwner() == nullptr; }

    void remember(const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
        RenderCache& c = entry(o);
        c.stillFrames = heldStill(o, m, ct) ? c.stillFrames + 1 : 0;
        c.seenVersion = o.version_;
        c.seenMatrix = trueMatrix(m);
        c.seenColor = ct;
        c.seenVisible = o.visible();
    }

    // While a picture is being drawn, device matrices are shifted to its corner; objects are
    // remembered in target coordinates all the same.
    Matrix trueMatrix(const Matrix& m) const { return m.then(toTarget_); }

    // Content, then children (runs of still children through cached pictures).
    void subtree(const DisplayObject& o, cairo_t* cr, const Matrix& m, const PixelRect& clip) {
        const auto* c = o.asContainer();
        const std::size_t n = c ? c->children().size() : 0;
        const std::size_t first = c ? firstShown(*c, m, clip) : 0;
        std::size_t firstRun = first;
        if (c && runsAllowed()) firstRun = stillRunEnd(*c, first, m);
        // The stage's colour goes into the picture of its first still children (one is enough:
        // an opaque picture is copied, not blended).
        if (isStage(o) && firstRun == 0) paintStageColor(cr, static_cast<const Stage&>(o), clip);
        if (first == 0) {
            setMatrix(cr, m);
            o.drawContent(cr);
            ++stats_.objectsDrawn;
        }
        if (!c) return;
        for (std::size_t i = first; i < n;) {
            const std::size_t end = !runsAllowed() ? i : i == first ? firstRun : stillRunEnd(*c, i, m);
            const bool onStage = isStage(o) && i == 0;
            if (end - i >= 2 || (onStage && end > i)) {
                run(*c, i, end, cr, m, clip, onStage);
                i = end;
            } else {
                node(*c->children()[i], cr, m, clip, false);
                ++i;
            }
        }
        if (runsAllowed()) ageRuns(entry(o));
    }

    // The pictures of runs not used this frame age; those out of use too long go.
    static void ageRuns(RenderCache& c) {
        std::erase_if(c.runs, [](RunCache& r) {
            r.idleFrames = r.used ? 0 : r.idleFrames + 1;
            r.used = false;
            return r.idleFrames > kRunIdleFrames;
        });
    }

    bool runsAllowed() const { return caching_ && building_ == 0; }

    // The first of `c`'s children that shows within `clip`: those under an opaque plain rectangle
    // covering it all (a fade at full black) are not drawn, only looked at, so that they count as
    // holding still when they show again.
    std::size_t firstShown(const DisplayObjectContainer& c, const Matrix& m, const PixelRect& clip) {
        const auto& kids = c.children();
        for (std::size_t i = kids.size(); i-- > 1;) {
            if (!covers(*kids[i], kids[i]->matrix().then(m), clip)) continue;
            if (caching_)
                for (std::size_t j = 0; j < i; ++j) lookAt(*kids[j], m);
            return i;
        }
        return 0;
    }

    // Whether `o`, drawn through `m`, covers `clip` opaquely.
    static bool covers(const DisplayObject& o, const Matrix& m, const PixelRect& clip) {
        const auto& bounds = o.cachedSubtreeBounds();
        const ColorTransform& ct = o.colorTransform();
        if (!bounds || !o.visible() || o.maskOwner() != nullptr || o.mask_ || ct.alphaMultiplier < 1 ||
            ct.alphaOffset < 0 || std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9 ||
            !coversRect(m.transformRect(*bounds), clip))
            return false;
        const auto solid = o.solidRectangle();
        return solid && coversRect(m.transformRect(solid->area), clip);
    }

    static bool coversRect(const Rectangle& r, const PixelRect& clip) {
        return r.x <= clip.x && r.y <= clip.y && r.right() >= clip.x + clip.w && r.bottom() >= clip.y + clip.h;
    }

    // Remembers `o` and its descendants as they are now, unseen, `parent` being its parent's
    // device matrix.
    void lookAt(const DisplayObject& o, const Matrix& parent) {
        const Matrix m = o.matrix().then(parent);
        remember(o, m, o.colorTransform());
        if (const auto* c = o.asContainer())
            for (const auto& child : c->children()) lookAt(*child, m);
    }

    // The end of the run of still children that starts at `from`.
    std::size_t stillRunEnd(const DisplayObjectContainer& c, std::size_t from, const Matrix& m) {
        std::size_t end = from;
        const auto& kids = c.children();
        while (end < kids.size()) {
            const DisplayObject& k = *kids[end];
            if (k.mask_ || !heldStill(k, k.matrix().then(m), k.colorTransform())) break;
            ++end;
        }
        return end;
    }

    // What children [from, end) of `c` show together through the device matrix `m`.
    struct RunShape {
        std::vector<RunMember> key;
        PixelRect area;
        double membersShown = 0;  // pixels of the target, counted per member
    };
    RunShape runShape(const DisplayObjectContainer& c, std::size_t from, std::size_t end, const Matrix& m,
                      bool withStageBackground) const {
        RunShape shape;
        if (withStageBackground) shape.area = target_;
        for (std::size_t i = from; i < end; ++i) {
            const DisplayObject& k = *c.children()[i];
            // (A hidden child is in the picture as nothing, whatever changes inside it.)
            shape.key.push_back(drawsNothing(k) ? RunMember{&k, 0, {}, {}, false}
                                                : RunMember{&k, k.version_, k.matrix(), k.colorTransform(), true});
            const auto& b = k.cachedSubtreeBounds();
            if (b && k.visible() && k.maskOwner() == nullptr) {
                const PixelRect extent = PixelRect::around(k.matrix().then(m).transformRect(*b));
                shape.area = shape.area.united(extent);
                shape.membersShown += extent.intersect(target_).area();
            }
        }
        return shape;
    }

    // Children [from, end) of `c`, all holding still, as one picture; one by one when they lie
    // apart (bars along the edges: their picture would be mostly empty, composited for nothing).
    // A picture kept of the first of them serves while the others have only just come to rest:
    // a glowing moon pausing for a frame beside the sky would have the sky drawn again with it,
    // and again without it on the next frame.
    void run(const DisplayObjectContainer& c, std::size_t from, std::size_t end, cairo_t* cr, const Matrix& m,
             const PixelRect& clip, bool withStageBackground) {
        const auto& kids = c.children();
        RunShape shape = runShape(c, from, end, m, withStageBackground);
        if (!withStageBackground && shape.membersShown < kMinRunFill * shape.area.intersect(target_).area()) {
            for (std::size_t i = from; i < end; ++i) node(*kids[i], cr, m, clip, false);
            return;
        }
        auto& runs = entry(c).runs;
        if (reuseRun(c, from, shape, withStageBackground, cr, m, clip)) return;
        const RunCache* first = nullptr;  // the longest kept picture of the first of them
        for (const RunCache& r : runs)
            if (r.key.size() < shape.key.size() && (!first || r.key.size() > first->key.size()) &&
                std::equal(r.key.begin(), r.key.end(), shape.key.begin()))
                first = &r;
        if (first) {
            const std::size_t split = from + first->key.size();
            if (reuseRun(c, from, runShape(c, from, split, m, withStageBackground), withStageBackground, cr, m, clip)) {
                if (end - split >= 2)
                    run(c, split, end, cr, m, clip, false);
                else
                    node(*kids[split], cr, m, clip, false);
                return;
            }
        }
        const PixelRect need = shape.area.intersect(clip);
        if (need.empty()) return;
        const bool membersMoved = std::any_of(kids.begin() + from, kids.begin() + end,
                                              [&](const auto& k) { return entry(*k).movedInSight; });
        const PixelRect area = pictureArea(shape.area, true, insideMoving_ || membersMoved);
        // A new picture only of children that held still the frame before too: of ones pausing
        // for a frame (under a fade's step, between two pulses of a glow) it would be made for
        // nothing.
        const bool settled = std::all_of(kids.begin() + from, kids.begin() + end,
                                         [&](const auto& k) { return entry(*k).stillFrames > 0; });
        if (area.empty() || !settled) {
            if (withStageBackground) paintStageColor(cr, static_cast<const Stage&>(c), clip);
            for (std::size_t i = from; i < end; ++i) node(*kids[i], cr, m, clip, false);
            return;
        }
        RunCache fresh;
        fresh.key = std::move(shape.key);
        fresh.used = true;
        ++building_;
        fresh.picture = rasterise(area, {}, [&](cairo_t* pcr, const Matrix& shift, const PixelRect& local) {
            if (withStageBackground) {
                setSourceRgb(pcr, static_cast<const Stage&>(c).color());
                cairo_paint(pcr);
            }
            for (std::size_t i = from; i < end; ++i) node(*kids[i], pcr, m.then(shift), local, false);
        });
        --building_;
        fresh.picture.builtWith = m;
        fresh.picture.complete = area == shape.area;
        recordContents(fresh.contents, fresh.picture, c, from, end, shape.area);
        ++stats_.cachesBuilt;
        paint(cr, fresh.picture, {double(area.x), double(area.y)}, 1, clip);
        runs.push_back(std::move(fresh));
    }

    // Paints the kept picture of the run `shape` of children of `c` from `from` on, repainted
    // where something changed inside its members when they stand as they did and within the
    // picture's area; false when there is none that serves (one that no longer does is dropped).
    bool reuseRun(const DisplayObjectContainer& c, std::size_t from, const RunShape& shape, bool withStageBackground,
                  cairo_t* cr, const Matrix& m, const PixelRect& clip) {
        auto& runs = entry(c).runs;
        auto it = std::find_if(runs.begin(), runs.end(), [&](const RunCache& r) { return r.key == shape.key; });
        const bool changedInside = it == runs.end();
        if (changedInside)
            it = std::find_if(runs.begin(), runs.end(), [&](const RunCache& r) {
                return r.contents.extent.covers(shape.area) &&
                       std::equal(r.key.begin(), r.key.end(), shape.key.begin(), shape.key.end(),
                                  [](const RunMember& a, const RunMember& b) { return a.samePlace(b); });
            });
        if (it == runs.end()) return false;
        it->used = true;
        const PixelRect need = shape.area.intersect(clip);
        if (need.empty()) return true;  // (repainted once it shows)
        const auto place = it->picture.placeFor(m, need, false);
        if (!place || (changedInside && !repaintRun(*it, c, from, withStageBackground))) {
            runs.erase(it);
            return false;
        }
        it->key = shape.key;
        ++stats_.cachesReused;
        for (std::size_t i = from; i < from + shape.key.size(); ++i) {
            const DisplayObject& k = *c.children()[i];
            remember(k, k.matrix().then(m), k.colorTransform());
        }
        paint(cr, it->picture, *place, 1, clip);
        return true;
    }

    // Repaints the picture of run `r` of children of `c` from `from` on where they changed inside.
    bool repaintRun(RunCache& r, const DisplayObjectContainer& c, std::size_t from, bool withStageBackground) {
        const auto& kids = c.children();
        const std::size_t end = from + r.key.size();
        return repaintWhereChanged(
            r.picture, r.contents, {},
            [&](DamagePass& changes, const Matrix& m) {
                for (std::size_t i = from; i < end; ++i) changes.collect(*kids[i], m, false);
            },
            [&](cairo_t* pcr, const Matrix& m, const PixelRect& changed) {
                if (withStageBackground) {
                    setSourceRgb(pcr, static_cast<const Stage&>(c).color());
                    cairo_paint(pcr);
                }
                for (std::size_t i = from; i < end; ++i) node(*kids[i], pcr, m, changed, false);
            });
    }

    // A fresh picture over `area` (device pixels): `draw` gets a context, the shift from device
    // to picture coordinates and the picture's own clip; the colour transform is applied after.
    template <class Draw>
    Picture rasterise(const PixelRect& area, const ColorTransform& baked, Draw&& draw,
                      PictureMemory::Use use = PictureMemory::Use::kept) {
        Picture p;
        p.pixels = renderer_.pictures_->allocate(area.w, area.h, use);
        p.origin = area;
        cairo_t* pcr = cairo_create(p.surface());
        drawInto(pcr, area, draw);
        cairo_destroy(pcr);
        if (!baked.isIdentity()) applyColorTransform(p.surface(), baked);
        p.opaque = opaqueWithin(p.surface(), {0, 0, area.w, area.h});
        return p;
    }

    // Whether every pixel of `r` in `image` is opaque (a stage's background, a sky).
    static bool opaqueWithin(cairo_surface_t* image, const PixelRect& r) {
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = r.y; y < r.y + r.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride) + r.x;
            std::uint32_t all = 0xFF000000;
            for (int x = 0; x < r.w; ++x) all &= row[x];  // a loop the compiler vectorises
            if (all < 0xFF000000) return false;
        }
        return true;
    }

    // Runs `draw` on `pcr`, a picture's context, the picture's corner being at device `area`'s.
    template <class Draw>
    void drawInto(cairo_t* pcr, const PixelRect& area, Draw&& draw) {
        const Matrix savedToTarget = toTarget_;
        const PixelRect savedTarget = target_, savedCover = cover_;
        toTarget_ = Matrix::translation(area.x, area.y).then(savedToTarget);
        target_ = cover_ = PixelRect{0, 0, area.w, area.h};
        draw(pcr, Matrix::translation(-area.x, -area.y), cover_);
        toTarget_ = savedToTarget;
        target_ = savedTarget;
        cover_ = savedCover;
    }

    // The device pixels of `clip` that a picture covers with its corner at the whole pixel `at`.
    static PixelRect areaAt(const Picture& p, Point at, const PixelRect& clip) {
        return PixelRect{int(at.x), int(at.y), p.width(), p.height()}.intersect(clip);
    }

    // A picture of a moving object, shifted by a fraction of a pixel, goes to the nearest whole
    // pixel (a copy rather than a resampling); its area is redrawn exactly once it has stopped.
    Point wholePixels(Point at, const Picture& p, const PixelRect& clip) {
        if (isIntegral(at.x) && isIntegral(at.y)) return at;
        const Point rounded{std::round(at.x), std::round(at.y)};
        const PixelRect area = areaAt(p, rounded, clip);
        if (building_ == 0) repaintExactlyNextTime(area);
        return rounded;
    }

    // A device area drawn approximately now, to draw exactly on the next frame (in target
    // coordinates, also when drawn into a picture made for this frame only).
    void repaintExactlyNextTime(const PixelRect& area) {
        if (!area.empty())
            renderer_.repaintNext_.push_back(
                {area.x + toTarget_.tx, area.y + toTarget_.ty, double(area.w), double(area.h)});
    }

    // Paints a picture with its top-left corner at device `at`.
    void paint(cairo_t* cr, const Picture& p, Point at, double alpha, const PixelRect& clip) {
        p.pixels->use();
        cairo_save(cr);
        at = wholePixels(at, p, clip);
        const PixelRect area = areaAt(p, at, clip);
        clipTo(cr, area);
        cairo_set_source_surface(cr, p.surface(), at.x, at.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        if (p.opaque && alpha >= 1) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (alpha >= 1) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }

    // Paints an object's picture, faded by `alpha` and cut by the object's mask when it has one.
    void composite(const DisplayObject& o, cairo_t* cr, const Picture& p, Point at, double alpha,
                   bool masked, const Matrix& m, const PixelRect& clip) {
        if (!masked) return paint(cr, p, at, alpha, clip);
        const auto maskToLocal = o.maskToLocal();
        if (!maskToLocal) return;
        p.pixels->use();
        cairo_save(cr);
        at = wholePixels(at, p, clip);
        const PixelRect area = areaAt(p, at, clip);
        clipTo(cr, area);
        cairo_push_group(cr);
        {
            const ScopedFlag apart(insideStill_, false);  // (the mask is not inside the object)
            node(*o.mask_, cr, maskToLocal->then(m), area, true);
        }
        cairo_pattern_t* maskPattern = cairo_pop_group(cr);
        cairo_identity_matrix(cr);
        if (alpha < 1) cairo_push_group(cr);
        cairo_set_source_surface(cr, p.surface(), at.x, at.y);
        cairo_mask(cr, maskPattern);
        cairo_pattern_destroy(maskPattern);
        if (alpha < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_restore(cr);
    }

    // While a text's scale or rotation changes and the text does not (a popup scaling open), its
    // picture made at a scale near by stands for it, transformed and smoothed: drawn afresh at
    // every step of the scale, it would leave glyphs of every step's size in the font caches. It
    // is drawn exactly once it stops. False: it has no such picture.
    bool drawScaled(const DisplayObject& o, cairo_t* cr, const Matrix& m, double alpha, const PixelRect& clip) {
        const RenderCache& c = entry(o);
        const Picture& p = c.picture;
        if (building_ > 0 || !p.surface() || !p.complete || c.builtVersion != o.version_) return false;
        const auto fromDevice = p.builtWith.inverted();
        if (!fromDevice) return false;
        // Picture pixels -> the object's space -> the device, now.
        const Matrix place = Matrix::translation(p.origin.x, p.origin.y).then(*fromDevice).then(m);
        const double magnified = place.scale();
        if (magnified < kMinScaledPicture || magnified > kMaxScaledPicture) return false;
        const PixelRect area =
            PixelRect::around(place.transformRect({0, 0, double(p.width()), double(p.height())})).intersect(clip);
        if (area.empty()) return true;
        p.pixels->use();
        cairo_save(cr);
        clipTo(cr, area);
        setMatrix(cr, place);
        cairo_set_source_surface(cr, p.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        if (alpha >= 1) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        repaintExactlyNextTime(area);
        ++stats_.cachesReused;
        return true;
    }

    // Makes the picture of `o`, a text whose scale changes (spanning `extent` now), that drawScaled
    // draws it from: at the next scale step at or above its scale. False: it would not be worth
    // one, or it is not wholly near the target.
    bool pictureOnScaleStep(const DisplayObject& o, const Matrix& m, const PixelRect& extent,
                            const ColorTransform& baked) {
        RenderCache& c = entry(o);
        if (building_ > 0 || c.rejectedVersion == o.version_ || !(pictureArea(extent, false, true) == extent))
            return false;
        if (subtreeCost(o, kMinCacheCost) < kMinCacheCost) {
            c.rejectedVersion = o.version_;
            return false;
        }
        const Matrix stepped = onScaleStep(m, rootScale_);
        const PixelRect whole = PixelRect::around(stepped.transformRect(*o.cachedSubtreeBounds()));
        makePicture(o, stepped, whole, whole, baked);
        return true;
    }

    // The object's own cached picture placed for this frame, built now when the object's picture
    // stayed the same since the last frame (it may have moved, or started scaling) and is worth
    // it, or repainted where something inside changed when that is little of it; std::nullopt:
    // draw it directly.
    std::optional<Point> cachedPicture(const DisplayObject& o, const Matrix& m, const PixelRect& extent,
                                       const PixelRect& visible, const ColorTransform& baked, const Motion& motion) {
        RenderCache& c = entry(o);
        const bool still = motion.still;
        if (const auto place = c.picture.placeFor(m, visible, !still && building_ == 0)) {
            if (c.builtVersion == o.version_ || repaintChanges(o, c, baked)) {
                ageRuns(c);  // (not needed while the whole picture serves, unless it stops)
                ++stats_.cachesReused;
                return place;
            }
            // Its records now describe what it no longer shows.
            c.picture.drop();
            c.contents.clear();
        }
        // (A text whose scale changes has its picture on a scale step: pictureOnScaleStep.)
        if (motion.scaling) return std::nullopt;
        const PixelRect area = pictureArea(extent, still, insideMoving_);
        // (The stage's picture is the target itself.)
        if (building_ > 0 || area.empty() || isStage(o)) return std::nullopt;
        if (!o.cacheAsBitmap()) {
            if (!motion.samePicture || c.rejectedVersion == o.version_) return std::nullopt;
            // A moving container is drawn from its children's pictures: a picture of its own would
            // have to be redrawn whole at every change inside (a blinking icon in a scrolling list).
            // A still one gets one once it has held still the frame before too: of one pausing for
            // a frame (a scene under a fade's step) it would be made for nothing.
            if (o.asContainer() != nullptr && (!still || c.stillFrames < 2)) return std::nullopt;
            if (subtreeCost(o, kMinCacheCost) < kMinCacheCost) {
                c.rejectedVersion = o.version_;
                c.picture.drop();
                return std::nullopt;
            }
        }
        makePicture(o, m, area, extent, baked);
        return Point{double(area.x), double(area.y)};
    }

    // Draws `o` through the device matrix `m` over `area` into a fresh picture, kept as its own
    // (`extent`: all it spans through `m`).
    void makePicture(const DisplayObject& o, const Matrix& m, const PixelRect& area, const PixelRect& extent,
                     const ColorTransform& baked) {
        ++building_;
        Picture fresh = rasterise(area, baked, [&](cairo_t* pcr, const Matrix& shift, const PixelRect& local) {
            subtree(o, pcr, m.then(shift), local);
        });
        --building_;
        keep(o, std::move(fresh), m, extent);
        ++stats_.cachesBuilt;
    }

    // Keeps `p`, drawn of `o` through the device matrix `m` just now, as `o`'s picture.
    void keep(const DisplayObject& o, Picture&& p, const Matrix& m, const PixelRect& extent) {
        RenderCache& c = entry(o);
        c.picture = std::move(p);
        c.picture.builtWith = m;
        c.picture.complete = c.picture.origin == extent;
        c.builtVersion = o.version_;
        recordContents(o, c, extent);
    }

    // The matrix that draws `o` into its picture `p`.
    static Matrix inPicture(const Picture& p) {
        return p.builtWith.then(Matrix::translation(-p.origin.x, -p.origin.y));
    }

    static PixelRect wholeOf(const Picture& p) {
        return {0, 0, p.width(), p.height()};
    }

    // Remembers what a container's fresh picture shows.
    static void recordContents(const DisplayObject& o, RenderCache& c, const PixelRect& extent) {
        c.contents.clear();
        const auto* container = o.asContainer();
        if (container == nullptr) return;
        recordContents(c.contents, c.picture, *container, 0, container->children().size(), extent);
        c.contents.contentVersion = o.contentVersion_;
    }

    // Remembers what fresh picture `p` of children [from, end) of `c`, spanning `extent`, shows.
    static void recordContents(PictureContents& held, const Picture& p, const DisplayObjectContainer& c,
                               std::size_t from, std::size_t end, const PixelRect& extent) {
        held.extent = extent;
        DamagePass recorder(wholeOf(p), &held.descendants);
        for (std::size_t i = from; i < end; ++i) recorder.recordTree(*c.children()[i], inPicture(p));
        held.recordedWhole = held.descendants.size();
    }

    // Brings a container's picture up to date by repainting only what changed inside it since it
    // was drawn; false (the picture left out of date) when that is not little of it: its own
    // drawing or its children changed, its bounds grew past the picture's, or the changes cover
    // much of it.
    bool repaintChanges(const DisplayObject& o, RenderCache& c, const ColorTransform& baked) {
        const auto& bounds = o.cachedSubtreeBounds();
        if (o.asContainer() == nullptr || c.contents.contentVersion != o.contentVersion_ || !bounds ||
            !c.contents.extent.covers(PixelRect::around(c.picture.builtWith.transformRect(*bounds))))
            return false;
        const bool repainted = repaintWhereChanged(
            c.picture, c.contents, baked,
            [&](DamagePass& changes, const Matrix& m) {
                for (const auto& child : o.asContainer()->children()) changes.collect(*child, m, false);
            },
            [&](cairo_t* cr, const Matrix& m, const PixelRect& changed) { subtree(o, cr, m, changed); });
        if (repainted) c.builtVersion = o.version_;
        return repainted;
    }

    // Repaints picture `p` where `collect` (given the matrix of the picture's object into it)
    // finds something changed since `held` recorded it, cleared and drawn again there by `draw`
    // (given that matrix and the bounds of what changed); false, the picture left as it was, when
    // that is much of it.
    template <class Collect, class Draw>
    bool repaintWhereChanged(Picture& p, PictureContents& held, const ColorTransform& baked, Collect&& collect,
                             Draw&& draw) {
        // Objects that came and went inside leave records behind: past a point, start afresh.
        if (held.descendants.size() > 2 * held.recordedWhole + kMaxDamageRects) return false;
        const PixelRect whole = wholeOf(p);
        const Matrix m = inPicture(p);
        DamagePass changes(whole, &held.descendants);
        collect(changes, m);
        std::vector<PixelRect>& rects = changes.rects;
        mergeWhenMany(rects);
        mergeOverlapping(rects);
        double area = 0;
        for (const PixelRect& r : rects) area += r.area();
        if (area > kMaxRepaintShare * whole.area()) return false;
        // Cleared and drawn again in one pass through all of them, as the target is repainted.
        p.pixels->use();
        cairo_t* pcr = cairo_create(p.surface());
        PixelRect changed;
        for (const PixelRect& r : rects) {
            cairo_rectangle(pcr, r.x, r.y, r.w, r.h);
            changed = changed.united(r);
        }
        cairo_clip(pcr);
        cairo_set_operator(pcr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(pcr);
        cairo_set_operator(pcr, CAIRO_OPERATOR_OVER);
        ++building_;
        drawInto(pcr, p.origin, [&](cairo_t* cr, const Matrix&, const PixelRect&) { draw(cr, m, changed); });
        --building_;
        cairo_destroy(pcr);
        if (!baked.isIdentity())
            for (const PixelRect& r : rects) applyColorTransform(p.surface(), baked, {r.x, r.y, r.w, r.h});
        for (const PixelRect& r : rects) p.opaque = p.opaque && opaqueWithin(p.surface(), r);
        ++stats_.cachesRepainted;
        return true;
    }

    // The device area a picture of something spanning `extent` covers: as much of the target (and
    // its margin, for what moved in sight: it may move on, and what comes into sight is ready) as
    // it spans, or when that is too large for a picture and it holds still, what it shows of the
    // target (a background reaching far past the stage); empty: too large.
    PixelRect pictureArea(const PixelRect& extent, bool still, bool roomToMove) const {
        const PixelRect covered = extent.intersect(roomToMove ? cover_ : target_);
        if (covered.area() <= maxCachePixels_) return covered;
        const PixelRect shown = extent.intersect(target_);
        return still && shown.area() <= maxCachePixels_ ? shown : PixelRect{};
    }

    // Drawing cost of a subtree, counted up to `limit`.
    static int subtreeCost(const DisplayObject& o, int limit) {
        int total = o.contentCost();
        if (const auto* c = o.asContainer())
            for (const auto& child : c->children()) {
                if (total >= limit) break;
                total += subtreeCost(*child, limit - total);
            }
        return total;
    }

    // Sets a flag of what is drawn now (inside an object that held still, or that moves) for a
    // scope.
    class ScopedFlag {
    public:
        ScopedFlag(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
        ~ScopedFlag() { flag_ = saved_; }
        ScopedFlag(const ScopedFlag&) = delete;
        ScopedFlag& operator=(const ScopedFlag&) = delete;

    private:
        bool& flag_;
        bool saved_;
    };

    Renderer& renderer_;
    bool caching_;
    bool insideStill_ = false;   // drawing inside an object that held still
    bool insideMoving_ = false;  // drawing inside an object that moved in sight
    RenderStats& stats_;
    double maxCachePixels_;
    double rootScale_;
    int building_ = 0;
    Matrix toTarget_;  // picture coordinates -> target coordinates while building
    // The target (or the picture being built), and what cached pictures may cover of the plane:
    // the target with a margin, so that things scrolling in are ready.
    PixelRect target_, cover_;

    static PixelRect withMargin(const PixelRect& t) {
        return {t.x - t.w / 2, t.y - t.h / 2, t.w * 2, t.h * 2};
    }
};

Viewport Viewport::showAll(int pixelW, int pixelH, double stageW, double stageH) {
    Viewport v;
    v.scale = std::min(pixelW / stageW, pixelH / stageH);
    v.offsetX = (pixelW - stageW * v.scale) / 2;
    v.offsetY = (pixelH - stageH * v.scale) / 2;
    return v;
}

Point Viewport::toStage(double px, double py) const {
    return {(px - offsetX) / scale, (py - offsetY) / scale};
}

Point Viewport::toPixels(Point p) const { return {p.x * scale + offsetX, p.y * scale + offsetY}; }

Renderer::Renderer() : pictures_(std::make_shared<PictureMemory>(0)) {}

std::size_t Renderer::pictureBytes() const { return pictures_->bytes(); }

std::size_t Renderer::pictureBudget() const { return pictures_->budget(); }
Renderer::~Renderer() = default;

namespace {
// Marks the surfaces a renderer has drawn on, to know a surface it has not seen.
const cairo_user_data_key_t kDrawnBy{};
}  // namespace

void Renderer::invalidate() { lastTarget_ = nullptr; }

void Renderer::renderStage(const Stage& stage, cairo_surface_t* target, const Viewport& viewport,
                           std::optional<std::uint32_t> marginRgb) {
    stats_ = {};
    const PixelRect whole{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    pictures_->setBudget(std::size_t(kPictureBudgetTargets * whole.area() * 4));
    pictures_->nextFrame();
    const bool sameAsLast = caching_ && target == lastTarget_ &&
                            cairo_surface_get_user_data(target, &kDrawnBy) == this && &stage == lastStage_ &&
                            viewport == lastViewport_ && marginRgb == lastMargin_;
    cairo_t* cr = cairo_create(target);
    PixelRect stageArea = whole;
    if (marginRgb) {
        const Point tl = viewport.toPixels({0, 0});
        const Point br = viewport.toPixels({Stage::kWidth, Stage::kHeight});
        stageArea = PixelRect{int(std::round(tl.x)), int(std::round(tl.y)), int(std::round(br.x - tl.x)),
                              int(std::round(br.y - tl.y))}.intersect(whole);
        if (!sameAsLast) {
            setSourceRgb(cr, *marginRgb);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    }
    DamagePass damage(stageArea);
    damage.collect(stage, viewport.matrix(), true);
    std::vector<PixelRect> rects = sameAsLast ? damage.rects : std::vector<PixelRect>{stageArea};
    if (sameAsLast)
        for (const Rectangle& b : repaintNext_) {
            const int left = int(std::floor(b.x)), top = int(std::floor(b.y));
            rects.push_back(PixelRect{left, top, int(std::ceil(b.right())) - left, int(std::ceil(b.bottom())) - top}
                                .intersect(stageArea));
        }
    repaintNext_.clear();
    mergeWhenMany(rects);
    damage_.clear();
    for (const PixelRect& r : rects) {
        damage_.push_back({double(r.x), double(r.y), double(r.w), double(r.h)});
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    }
    if (!rects.empty()) {
        // The stage paints its colour over what it repaints itself.
        cairo_clip(cr);
        RenderPass::draw(*this, stage, cr, viewport.matrix(), &whole);
    }
    cairo_new_path(cr);
    cairo_destroy(cr);
    pictures_->trim();
    cairo_surface_set_user_data(target, &kDrawnBy, this, nullptr);
    lastTarget_ = target;
    lastStage_ = &stage;
    lastViewport_ = viewport;
    lastMargin_ = marginRgb;
}

void Renderer::renderStage(const Stage& stage, cairo_surface_t* target) {
    renderStage(stage, target,
                Viewport::showAll(cairo_image_surface_get_width(target),
                                  cairo_image_surface_get_height(target)));
}

void Renderer::render(const DisplayObject& root, cairo_t* cr, const Matrix& toDevice) {
    RenderPass::draw(*this, root, cr, toDevice, nullptr);
}

void Renderer::render(const DisplayObject& root, BitmapData& target, const Matrix& toDevice) {
    cairo_surface_flush(target.surface());
    cairo_t* cr = cairo_create(target.surface());
    render(root, cr, toDevice);
    cairo_destroy(cr);
    target.markChanged();
}

}  // namespace rt
