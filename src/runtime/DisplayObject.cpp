/*
 * Holds an object's placement, colour and mask, and tells caches what has changed through version
 * numbers. A content change renews the object's own version and those of its ancestors; a
 * placement change renews only the ancestors, since the object looks the same in its own space.
 * Bounds are cached against that version, with the mask applied afterwards. Conversions between
 * spaces go through concatenatedMatrix() and its inverse.
 */
#include "runtime/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/HitTester.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"

namespace rt {

namespace {

// What a cached picture of an object holds of its colour transform: everything but a plain
// alpha multiplier, which is applied when the picture is composited.
ColorTransform bakedPart(ColorTransform ct) {
    // With an offset, alpha becomes a * m + offset, which no single scaling of the finished
    // picture can give, so the multiplier has to stay baked in.
    if (ct.alphaOffset == 0) ct.alphaMultiplier = 1;
    return ct;
}

// Versions are unique across all objects, so an (object, version) pair never repeats even when
// a new object takes the address of a destroyed one.
std::uint64_t nextVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

DisplayObject::DisplayObject() : version_(nextVersion()) {}

DisplayObject::~DisplayObject() {
    // The mask is shared and may outlive this object, so its plain back pointer has to be cleared.
    if (mask_) mask_->maskOwner_ = nullptr;
}

Stage* DisplayObject::stage() const {
    // The cast gives null when the topmost ancestor is not a Stage, which is how an object off the
    // stage is recognised.
    return const_cast<Stage*>(dynamic_cast<const Stage*>(root()));
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* r = this;
    while (r->parent_ != nullptr) r = r->parent_;
    return r;
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

// Leaves this object's own version alone. A mask also shapes the picture its owner appears in, so
// the owner's ancestors are renewed too, and likewise for each ancestor that serves as a mask.
void DisplayObject::bumpAncestors() {
    if (maskOwner_ != nullptr) maskOwner_->bumpAncestors();
    for (DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
        p->version_ = nextVersion();
        if (p->maskOwner_ != nullptr) p->maskOwner_->bumpAncestors();
    }
}

void DisplayObject::invalidateContent() {
    version_ = contentVersion_ = nextVersion();
    bumpAncestors();
}

void DisplayObject::invalidatePlacement() { bumpAncestors(); }

void DisplayObject::setPlacement(double& field, double v) {
    // Setting the same value again must not make the ancestors redraw.
    if (field == v) return;
    field = v;
    invalidatePlacement();
}

void DisplayObject::setX(double v) { setPlacement(x_, v); }
void DisplayObject::setY(double v) { setPlacement(y_, v); }
void DisplayObject::setScaleX(double v) { setPlacement(scaleX_, v); }
void DisplayObject::setScaleY(double v) { setPlacement(scaleY_, v); }

void DisplayObject::setRotation(double degrees) {
    // Brings the angle into -180..180: 270 becomes -90 and -190 becomes 170, while 180 and -180
    // both stay.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    if (r == rotation_) return;
    rotation_ = r;
    invalidatePlacement();
}

Rectangle DisplayObject::boundsInParent() const {
    const auto b = localBounds();
    return b ? matrix().transformRect(*b) : Rectangle{};
}

double DisplayObject::width() const { return boundsInParent().width; }
double DisplayObject::height() const { return boundsInParent().height; }

// Scales from the unrotated local width: 50 wide set to 100 gives scaleX 2. width() measures the
// box in the parent, so on a rotated object it can report something else. An object with no width
// is left alone, as no scale could give it one.
void DisplayObject::setWidth(double w) {
    const auto b = localBounds();
    if (!b || b->width <= 0) return;
    setScaleX(w / b->width);
}

void DisplayObject::setHeight(double h) {
    const auto b = localBounds();
    if (!b || b->height <= 0) return;
    setScaleY(h / b->height);
}

Matrix DisplayObject::matrix() const { return Matrix::createBox(scaleX_, scaleY_, rotation_, x_, y_); }

void DisplayObject::setMatrix(const Matrix& m) {
    const double sx = std::hypot(m.a, m.b);
    double sy = std::hypot(m.c, m.d);
    // A negative determinant means a mirrored matrix, and the flip is put on scaleY. A horizontal
    // mirror (a = -1, d = 1) therefore reads back as rotation 180 with scaleY -1. Skew is not
    // kept.
    if (m.a * m.d - m.b * m.c < 0) sy = -sy;
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = sx;
    scaleY_ = sy;
    rotation_ = sx == 0 ? 0 : std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
    invalidatePlacement();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // Goes from the object outwards, so each parent's matrix is applied after its child's.
    for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) m.concat(p->matrix());
    return m;
}

void DisplayObject::setAlpha(double a) {
    if (color_.alphaMultiplier == a) return;
    color_.alphaMultiplier = a;
    // With an alpha offset the multiplier is part of the baked picture (see bakedPart), so the
    // content has to be redrawn.
    if (color_.alphaOffset != 0) invalidateContent();
    else invalidatePlacement();
}

void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    invalidatePlacement();
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (ct == color_) return;
    const bool pictureChanges = !(bakedPart(ct) == bakedPart(color_));
    color_ = ct;
    if (pictureChanges) invalidateContent();
    else invalidatePlacement();
}

// Keeps both directions of the link in step, with one owner per mask. Taking a mask from another
// owner must come before maskOwner_ is set, because that call clears it; the parameter `m` keeps
// the mask alive meanwhile.
void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (m.get() == mask_.get()) return;
    if (mask_) {
        mask_->maskOwner_ = nullptr;
        mask_->invalidatePlacement();
    }
    if (m) {
        if (m->maskOwner_ != nullptr) m->maskOwner_->setMask(nullptr);
        m->maskOwner_ = this;
        m->invalidatePlacement();
    }
    mask_ = std::move(m);
    invalidatePlacement();
}

void DisplayObject::setCacheAsBitmap(bool on) {
    if (cacheAsBitmap_ == on) return;
    cacheAsBitmap_ = on;
    invalidatePlacement();
}

std::optional<Matrix> DisplayObject::maskToLocal() const {
    if (!mask_) return std::nullopt;
    // A mask without a parent sits in this object's parent's space.
    Matrix maskToRoot = mask_->parent_ ? mask_->concatenatedMatrix()
                                       : (parent_ ? mask_->matrix().then(parent_->concatenatedMatrix())
                                                  : mask_->matrix());
    // There is no inverse when a scale on the way up is 0; localBounds() then reports an empty
    // rectangle.
    const auto rootToLocal = concatenatedMatrix().inverted();
    if (!rootToLocal) return std::nullopt;
    return maskToRoot.then(*rootToLocal);
}

std::optional<Rectangle> DisplayObject::subtreeBounds() const { return contentBounds(); }

// The reference points at the cached field, which a later call may overwrite.
const std::optional<Rectangle>& DisplayObject::cachedSubtreeBounds() const {
    if (boundsVersion_ != version_) {
        boundsValue_ = subtreeBounds();
        boundsVersion_ = version_;
    }
    return boundsValue_;
}

std::optional<Rectangle> DisplayObject::localBounds() const {
    auto b = cachedSubtreeBounds();
    // Moving a mask does not renew its owner's version, so the cut is worked out on each call and
    // kept out of the cache.
    if (!b || !mask_) return b;
    const auto toLocal = maskToLocal();
    const auto mb = mask_->localBounds();
    // An empty rectangle says the content is fully masked away; nullopt is kept for having no
    // content.
    if (!toLocal || !mb) return Rectangle{};
    return b->intersection(toLocal->transformRect(*mb));
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    const auto b = localBounds();
    if (!b) {
        // Without content the result is a zero-sized rectangle at this object's origin, seen from
        // the target space.
        const Point origin = targetSpace ? targetSpace->globalToLocal(localToGlobal({0, 0}))
                                         : Point{0, 0};
        return {origin.x, origin.y, 0, 0};
    }
    if (targetSpace == this || targetSpace == nullptr) return *b;
    Matrix toTarget = concatenatedMatrix();
    if (const auto inv = targetSpace->concatenatedMatrix().inverted()) toTarget.concat(*inv);
    return toTarget.transformRect(*b);
}

Point DisplayObject::localToGlobal(Point local) const {
    return concatenatedMatrix().transformPoint(local);
}

Point DisplayObject::globalToLocal(Point global) const {
    const auto inv = concatenatedMatrix().inverted();
    return inv ? inv->transformPoint(global) : Point{0, 0};
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    // Without shapeFlag the bounding box decides, so its empty corners count as hits.
    if (!shapeFlag) return getBounds(root()).contains(x, y);
    return HitTester::touchesShape(*this, globalToLocal({x, y}));
}

double DisplayObject::mouseX() const {
    const Stage* s = stage();
    return s ? globalToLocal(s->pointerPosition()).x : 0;
}

double DisplayObject::mouseY() const {
    const Stage* s = stage();
    return s ? globalToLocal(s->pointerPosition()).y : 0;
}

// Defaults for an object with no content of its own; subclasses that draw override them.
void DisplayObject::drawContent(cairo_t*) const {}
std::optional<Rectangle> DisplayObject::contentBounds() const { return std::nullopt; }
bool DisplayObject::hitTestContent(Point) const { return false; }

}  // namespace rt
