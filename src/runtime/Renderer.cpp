#include "runtime/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/BitmapData.h"
#include "runtime/ColorPass.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Stage.h"

namespace rt {

namespace {

// Pictures larger than this many times the target are not cached (long scrolling lists).
constexpr double kMaxCacheTargets = 2.5;
// Subtrees cheaper than this are drawn afresh rather than cached on their own.
constexpr int kMinCacheCost = 3;
// A device matrix whose determinant is this small squashes what it draws to a line or a point.
constexpr double kFlat = 1e-12;

bool sameLinear(const Matrix& m, const Matrix& n) {
    constexpr double eps = 1e-9;
    return std::abs(m.a - n.a) < eps && std::abs(m.b - n.b) < eps && std::abs(m.c - n.c) < eps &&
           std::abs(m.d - n.d) < eps;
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

// A rasterised picture kept between frames.
struct Picture {
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& o) noexcept { *this = std::move(o); }
    Picture& operator=(Picture&& o) noexcept {
        std::swap(surface, o.surface);
        origin = o.origin;
        builtWith = o.builtWith;
        opaque = o.opaque;
        complete = o.complete;
        return *this;
    }
    ~Picture() { drop(); }
    void drop() {
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
    }

    // Where the picture goes for the device matrix `m`, when it can stand for a fresh drawing
    // of `need`: same scale and rotation, the area covered (always, for a complete picture: it
    // moves with what it shows), and either the same pixel phase or an object that is moving (it
    // is placed to the nearest whole pixel, and redrawn exactly once it stops).
    std::optional<Point> placeFor(const Matrix& m, const PixelRect& need, bool moving) const {
        if (!surface || !sameLinear(builtWith, m)) return std::nullopt;
        const double dx = m.tx - builtWith.tx, dy = m.ty - builtWith.ty;
        const bool samePhase = isIntegral(dx) && isIntegral(dy);
        if (!samePhase && !moving) return std::nullopt;
        if (complete) return Point{origin.x + dx, origin.y + dy};
        const int slack = samePhase ? 0 : 1;
        const PixelRect covered{origin.x + int(std::floor(dx)) + slack, origin.y + int(std::floor(dy)) + slack,
                                cairo_image_surface_get_width(surface) - slack,
                                cairo_image_surface_get_height(surface) - slack};
        if (!covered.covers(need)) return std::nullopt;
        return Point{origin.x + dx, origin.y + dy};
    }

    cairo_surface_t* surface = nullptr;
    PixelRect origin;  // x, y: device position when drawn with builtWith
    Matrix builtWith;
    bool opaque = false;  // covers its whole rectangle opaquely (a stage background)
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
};

struct RunCache {
    std::vector<RunMember> key;
    Picture picture;
    bool used = false;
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

}  // namespace

// What the renderer remembers of one object between frames.
struct RenderCache {
    Picture picture;
    std::uint64_t builtVersion = 0;
    // How the object was last seen, to tell whether it holds still.
    std::uint64_t seenVersion = 0;
    Matrix seenMatrix;  // device matrix
    ColorTransform seenColor;
    bool seenVisible = true;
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

// Finds the device areas whose picture changed since the last renderStage: walks down only
// into objects that changed, comparing each with its record.
class DamagePass {
public:
    explicit DamagePass(const PixelRect& target) : target_(target), within_(target) {}

    void collect(const DisplayObject& o, const Matrix& device, bool asRoot) {
        const Matrix m = asRoot ? device : o.matrix().then(device);
        DamageRecord& r = cacheIn(o.cache_).damage;
        const DamageRecord now = snapshot(o, m, asRoot);
        if (!r.valid) {
            add(now.extent);
            refreshChildren(o, m);
        } else if (!r.shown && !now.shown) {
            // Hidden before and now: nothing shows, whatever changed.
        } else if (r.version == now.version && r.samePlacement(now)) {
            return;
        } else if (!r.samePlacement(now) || r.contentVersion != now.contentVersion || o.asContainer() == nullptr ||
                   (o.mask_ && !MaskClip::of(o, m))) {
            // (What shows through a true mask is repainted whole: it is composited as one picture.)
            add(r.extent);
            add(now.extent);
            refreshChildren(o, m);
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

    std::vector<PixelRect> rects;

private:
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

    void refreshChildren(const DisplayObject& o, const Matrix& m) {
        const auto* c = o.asContainer();
        if (c == nullptr) return;
        for (const auto& child : c->children()) {
            const Matrix cm = child->matrix().then(m);
            cacheIn(child->cache_).damage = snapshot(*child, cm, false);
            refreshChildren(*child, cm);
        }
    }

    void add(const PixelRect& r) {
        const PixelRect seen = r.intersect(within_);
        if (!seen.empty()) rects.push_back(seen);
    }

    PixelRect target_;
    // What can show of the objects being walked: the target cut by the masks above them.
    PixelRect within_;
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
        RenderPass(r, target ? *target : clip).node(root, cr, toDevice, clip, true);
        cairo_restore(cr);
    }

    // `target`: the whole target in device pixels (cached pictures cover as much of it as they
    // can, whatever part a call repaints).
    RenderPass(Renderer& r, const PixelRect& target)
        : renderer_(r), caching_(r.caching_), stats_(r.stats_), maxCachePixels_(kMaxCacheTargets * target.area()),
          target_(target), cover_(withMargin(target)) {}

    // Draws `o` through `device`; `clip` is the device area that matters. A root is drawn as it
    // is in its own space (its transform, colour, visibility and mask ignored).
    void node(const DisplayObject& o, cairo_t* cr, const Matrix& device, const PixelRect& clip,
              bool asRoot) {
        const Matrix m = asRoot ? device : o.matrix().then(device);
        const ColorTransform ct = asRoot ? ColorTransform{} : o.colorTransform();
        const bool still = caching_ && heldStill(o, m, ct);
        const bool samePicture = caching_ && entry(o).seenVersion == o.version_ &&
                                 sameLinear(entry(o).seenMatrix, trueMatrix(m));
        if (caching_) remember(o, m, ct);
        if (!asRoot && (!o.visible() || o.maskOwner() != nullptr)) return;
        if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;
        // Scaled to nothing, it draws nothing; and Cairo, given a matrix it cannot invert, would
        // draw nothing more at all.
        if (std::abs(m.a * m.d - m.b * m.c) < kFlat) return;
        const auto& bounds = o.cachedSubtreeBounds();
        if (!bounds && !isStage(o)) return;
        const PixelRect extent = isStage(o) ? target_ : PixelRect::around(m.transformRect(*bounds));
        if (asRoot || o.mask_ == nullptr) return draw(o, cr, m, ct, extent, clip, false, still, samePicture);
        if (const auto cut = MaskClip::of(o, m)) {
            const PixelRect inside = cut->intersect(clip);
            if (inside.empty()) return;
            cairo_save(cr);
            clipTo(cr, inside);
            draw(o, cr, m, ct, extent, inside, false, still, samePicture);
            cairo_restore(cr);
            return;
        }
        const auto toMask = o.maskToLocal();
        const auto maskBounds = o.mask_->localBounds();
        if (!toMask || !maskBounds) return;
        const PixelRect window = PixelRect::around(toMask->then(m).transformRect(*maskBounds)).intersect(clip);
        if (!window.empty()) draw(o, cr, m, ct, extent, window, true, still, samePicture);
    }

private:
    // Draws `o` (its picture spanning `extent`) within `clip`, through its mask when `masked`.
    void draw(const DisplayObject& o, cairo_t* cr, const Matrix& m, const ColorTransform& ct, const PixelRect& extent,
              const PixelRect& clip, bool masked, bool still, bool samePicture) {
        const PixelRect visible = extent.intersect(clip);
        if (visible.empty()) return;
        const double alpha = paintAlpha(ct);
        const ColorTransform baked = bakedPart(ct);
        if (caching_) {
            if (const auto place = cachedPicture(o, m, extent, visible, baked, still, samePicture)) {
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
        Picture fresh = rasterise(visible, baked, [&](cairo_t* pcr, const Matrix& shift, const PixelRect& area) {
            subtree(o, pcr, m.then(shift), area);
        });
        composite(o, cr, fresh, {double(visible.x), double(visible.y)}, alpha, masked, m, clip);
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

    static void clipTo(cairo_t* cr, const PixelRect& r) {
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
    }

    RenderCache& entry(const DisplayObject& o) { return cacheIn(o.cache_); }

    // Same picture, same place, same look as the last time it was seen.
    bool heldStill(const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
        const RenderCache& c = entry(o);
        return c.seenVersion == o.version_ && c.seenMatrix == trueMatrix(m) && c.seenColor == ct &&
               c.seenVisible == o.visible();
    }

    void remember(const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
        RenderCache& c = entry(o);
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
        std::size_t firstRun = 0;
        if (c && runsAllowed()) firstRun = stillRunEnd(*c, 0, m);
        // The stage's colour goes into the picture of its first still children (one is enough:
        // an opaque picture is copied, not blended).
        const bool stageBackground = isStage(o) && firstRun == 0;
        if (stageBackground) {
            cairo_save(cr);
            clipTo(cr, clip);
            setSourceRgb(cr, static_cast<const Stage&>(o).color());
            cairo_paint(cr);
            cairo_restore(cr);
        }
        setMatrix(cr, m);
        o.drawContent(cr);
        ++stats_.objectsDrawn;
        if (!c) return;
        for (std::size_t i = 0; i < n;) {
            const std::size_t end = !runsAllowed() ? i : i == 0 ? firstRun : stillRunEnd(*c, i, m);
            const bool onStage = isStage(o) && i == 0;
            if (end - i >= 2 || (onStage && end > i)) {
                run(*c, i, end, cr, m, clip, onStage);
                i = end;
            } else {
                node(*c->children()[i], cr, m, clip, false);
                ++i;
            }
        }
        if (runsAllowed()) std::erase_if(entry(o).runs, [](RunCache& r) {
            const bool keep = r.used;
            r.used = false;
            return !keep;
        });
    }

    bool runsAllowed() const { return caching_ && building_ == 0; }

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

    // Children [from, end) of `c`, all holding still, as one picture.
    void run(const DisplayObjectContainer& c, std::size_t from, std::size_t end, cairo_t* cr,
             const Matrix& m, const PixelRect& clip, bool withStageBackground) {
        const auto& kids = c.children();
        std::vector<RunMember> key;
        PixelRect area = withStageBackground ? target_ : PixelRect{};
        for (std::size_t i = from; i < end; ++i) {
            const DisplayObject& k = *kids[i];
            key.push_back({&k, k.version_, k.matrix(), k.colorTransform(), k.visible()});
            const auto& b = k.cachedSubtreeBounds();
            if (b && k.visible() && k.maskOwner() == nullptr)
                area = area.united(PixelRect::around(k.matrix().then(m).transformRect(*b)));
        }
        const PixelRect need = area.intersect(clip);
        const PixelRect wanted = area;
        area = area.intersect(cover_);
        const bool complete = area == wanted;
        auto& runs = entry(c).runs;
        auto it = std::find_if(runs.begin(), runs.end(), [&](const RunCache& r) { return r.key == key; });
        if (it != runs.end()) {
            it->used = true;
            if (need.empty()) return;
            if (const auto place = it->picture.placeFor(m, need, false)) {
                ++stats_.cachesReused;
                for (std::size_t i = from; i < end; ++i) {
                    const DisplayObject& k = *kids[i];
                    remember(k, k.matrix().then(m), k.colorTransform());
                }
                paint(cr, it->picture, *place, 1, clip);
                return;
            }
            runs.erase(it);
        }
        if (need.empty()) return;
        if (area.area() > maxCachePixels_) {
            for (std::size_t i = from; i < end; ++i) node(*kids[i], cr, m, clip, false);
            return;
        }
        RunCache fresh;
        fresh.key = std::move(key);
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
        fresh.picture.complete = complete;
        fresh.picture.opaque = withStageBackground;
        ++stats_.cachesBuilt;
        paint(cr, fresh.picture, {double(area.x), double(area.y)}, 1, clip);
        runs.push_back(std::move(fresh));
    }

    // A fresh picture over `area` (device pixels): `draw` gets a context, the shift from device
    // to picture coordinates and the picture's own clip; the colour transform is applied after.
    template <class Draw>
    Picture rasterise(const PixelRect& area, const ColorTransform& baked, Draw&& draw) {
        Picture p;
        p.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.w, area.h);
        p.origin = area;
        cairo_t* pcr = cairo_create(p.surface);
        const Matrix savedToTarget = toTarget_;
        const PixelRect savedTarget = target_, savedCover = cover_;
        toTarget_ = Matrix::translation(area.x, area.y).then(savedToTarget);
        target_ = cover_ = PixelRect{0, 0, area.w, area.h};
        draw(pcr, Matrix::translation(-area.x, -area.y), cover_);
        toTarget_ = savedToTarget;
        target_ = savedTarget;
        cover_ = savedCover;
        cairo_destroy(pcr);
        if (!baked.isIdentity()) applyColorTransform(p.surface, baked);
        return p;
    }

    // The device pixels of `clip` that a picture covers with its corner at the whole pixel `at`.
    static PixelRect areaAt(const Picture& p, Point at, const PixelRect& clip) {
        return PixelRect{int(at.x), int(at.y), cairo_image_surface_get_width(p.surface),
                         cairo_image_surface_get_height(p.surface)}
            .intersect(clip);
    }

    // A picture of a moving object, shifted by a fraction of a pixel, goes to the nearest whole
    // pixel (a copy rather than a resampling); its area is redrawn exactly once it has stopped.
    Point wholePixels(Point at, const Picture& p, const PixelRect& clip) {
        if (isIntegral(at.x) && isIntegral(at.y)) return at;
        const Point rounded{std::round(at.x), std::round(at.y)};
        const PixelRect area = areaAt(p, rounded, clip);
        // In target coordinates, also when drawn into a picture made for this frame only.
        if (building_ == 0 && !area.empty())
            renderer_.approximate_.push_back(
                {area.x + toTarget_.tx, area.y + toTarget_.ty, double(area.w), double(area.h)});
        return rounded;
    }

    // Paints a picture with its top-left corner at device `at`.
    void paint(cairo_t* cr, const Picture& p, Point at, double alpha, const PixelRect& clip) {
        cairo_save(cr);
        at = wholePixels(at, p, clip);
        const PixelRect area = areaAt(p, at, clip);
        clipTo(cr, area);
        cairo_set_source_surface(cr, p.surface, at.x, at.y);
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
        cairo_save(cr);
        at = wholePixels(at, p, clip);
        const PixelRect area = areaAt(p, at, clip);
        clipTo(cr, area);
        cairo_push_group(cr);
        node(*o.mask_, cr, maskToLocal->then(m), area, true);
        cairo_pattern_t* maskPattern = cairo_pop_group(cr);
        cairo_identity_matrix(cr);
        if (alpha < 1) cairo_push_group(cr);
        cairo_set_source_surface(cr, p.surface, at.x, at.y);
        cairo_mask(cr, maskPattern);
        cairo_pattern_destroy(maskPattern);
        if (alpha < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_restore(cr);
    }

    // The object's own cached picture placed for this frame, built now when the object's picture
    // stayed the same since the last frame (it may have moved) and is worth it; std::nullopt:
    // draw it directly.
    std::optional<Point> cachedPicture(const DisplayObject& o, const Matrix& m, const PixelRect& extent,
                                       const PixelRect& visible, const ColorTransform& baked, bool still,
                                       bool samePicture) {
        RenderCache& c = entry(o);
        if (c.builtVersion == o.version_) {
            if (const auto place = c.picture.placeFor(m, visible, !still && building_ == 0)) {
                c.runs.clear();  // not needed while the whole picture serves
                ++stats_.cachesReused;
                return place;
            }
        }
        const PixelRect area = extent.intersect(cover_);
        if (building_ > 0 || area.area() > maxCachePixels_) return std::nullopt;
        if (!o.cacheAsBitmap()) {
            if (!samePicture || c.rejectedVersion == o.version_) return std::nullopt;
            // A moving container is drawn from its children's pictures: a picture of its own would
            // have to be redrawn whole at every change inside (a blinking icon in a scrolling list).
            if (!still && o.asContainer() != nullptr) return std::nullopt;
            if (subtreeCost(o, kMinCacheCost) < kMinCacheCost) {
                c.rejectedVersion = o.version_;
                c.picture.drop();
                return std::nullopt;
            }
        }
        ++building_;
        c.picture = rasterise(area, baked, [&](cairo_t* pcr, const Matrix& shift, const PixelRect& local) {
            subtree(o, pcr, m.then(shift), local);
        });
        --building_;
        c.picture.builtWith = m;
        c.picture.complete = area == extent;
        c.picture.opaque = isStage(o);
        c.builtVersion = o.version_;
        ++stats_.cachesBuilt;
        return Point{double(area.x), double(area.y)};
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

    Renderer& renderer_;
    bool caching_;
    RenderStats& stats_;
    double maxCachePixels_;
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

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

namespace {
// Marks the surfaces a renderer has drawn on, to know a surface it has not seen.
const cairo_user_data_key_t kDrawnBy{};

// At most this many separate rectangles are repainted; more are merged into their bounds.
constexpr std::size_t kMaxDamageRects = 12;
}  // namespace

void Renderer::invalidate() { lastTarget_ = nullptr; }

void Renderer::renderStage(const Stage& stage, cairo_surface_t* target, const Viewport& viewport,
                           std::optional<std::uint32_t> marginRgb) {
    stats_ = {};
    const PixelRect whole{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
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
        for (const Rectangle& b : approximate_)
            rects.push_back(PixelRect{int(b.x), int(b.y), int(b.width), int(b.height)}.intersect(stageArea));
    approximate_.clear();
    if (rects.size() > kMaxDamageRects) {
        PixelRect bounds;
        for (const PixelRect& r : rects) bounds = bounds.united(r);
        rects = {bounds};
    }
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
