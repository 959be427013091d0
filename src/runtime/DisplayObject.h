#pragma once
// The display tree, in the manner of the classic display list.
//
// Ownership: objects live in std::shared_ptr (always create them with std::make_shared); a
// container owns its children; a child keeps a plain pointer to its parent, cleared on removal.
// Coordinates: y down, rotation in degrees clockwise, scale and rotation about the registration
// point (the local origin). Properties are plain accessor pairs: x()/setX(), ...
//
// Drawing hook for leaves (text fields, SVG art, any object that paints itself): derive from
// DisplayObject (or InteractiveObject when the leaf should take presses itself, as a text field
// does) and override the three protected virtuals drawContent, contentBounds and hitTestContent;
// call invalidateContent() whenever what they give changes. The renderer draws the content with
// the object's transform, alpha, colour transform and mask already in place and may keep the
// result as a cached picture until invalidateContent() is called, so drawContent must depend on
// nothing but the object's own state. contentCost() tells the renderer how expensive drawing is
// (1 = a plain rectangle); expensive leaves are cached first.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ColorTransform.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Geometry.h"
#include "runtime/Graphics.h"

namespace rt {

class DisplayObjectContainer;
class MovieClip;
class Stage;
class Sprite;
class Renderer;
struct RenderCache;
class HitTester;

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // --- identity and place in the tree ---
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is shown on, or nullptr when it is not in a stage's tree.
    Stage* stage() const;
    // The topmost ancestor (the object itself when it has no parent).
    const DisplayObject* root() const;
    EventDispatcher* bubbleParent() const override;

    // --- transform ---
    double x() const { return x_; }
    void setX(double v);
    double y() const { return y_; }
    void setY(double v);
    double scaleX() const { return scaleX_; }
    void setScaleX(double v);
    double scaleY() const { return scaleY_; }
    void setScaleY(double v);
    double rotation() const { return rotation_; }
    // Normalised to -180..180 as the classic model does.
    void setRotation(double degrees);
    // The object's bounds in its parent's space; setting one rescales the object to match (a
    // text field resizes its box instead).
    double width() const;
    virtual void setWidth(double w);
    double height() const;
    virtual void setHeight(double h);
    // Local to parent.
    Matrix matrix() const;
    // Takes position, scale and rotation from a matrix (skew is not kept).
    void setMatrix(const Matrix& m);
    // Local to the topmost ancestor's space (the stage's, when on a stage).
    Matrix concatenatedMatrix() const;

    // --- appearance ---
    // The alpha multiplier of the colour transform (0..1).
    double alpha() const { return color_.alphaMultiplier; }
    void setAlpha(double a);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const ColorTransform& colorTransform() const { return color_; }
    // Replaces the whole transform, alpha included (classic behaviour).
    void setColorTransform(const ColorTransform& ct);
    // The object's visible drawing is cut to the mask's shape, weighted by the mask's alpha (a
    // soft gradient mask fades what it masks). The mask itself is not drawn. It may be anywhere in
    // the tree; one that has no parent is placed in this object's parent's space. nullptr clears.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    // Draw through a picture kept between frames (redrawn only after a change inside).
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool on);

    // --- geometry queries ---
    // Bounds of the object and its children (hidden ones included; cut to the mask when set) in
    // the space of `targetSpace`; nullptr means the object's own space.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;
    // Whether the point (in the topmost ancestor's space, that is stage coordinates) lies on the
    // object: on its bounds when shapeFlag is false, on anything it or its descendants draw when
    // true. Visibility is not considered (a hidden hit area still answers); a hit area counts.
    bool hitTestPoint(double x, double y, bool shapeFlag) const;
    // The pointer position in local coordinates (0, 0 when not on a stage).
    double mouseX() const;
    double mouseY() const;

    // Changes (to a value no object had before) whenever anything that changes this object's
    // picture changes: its own content, its children, their transforms... The renderer keys its
    // caches on it.
    std::uint64_t renderVersion() const { return version_; }
    // The object whose hit area this object is, if any.
    Sprite* hitAreaOwner() const { return hitAreaOwner_; }
    // The object this one masks, if any.
    DisplayObject* maskOwner() const { return maskOwner_; }

    // What kind of object this is, without a dynamic_cast: walks over the whole tree ask it of
    // every object on every frame. nullptr when the object is not one.
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    const DisplayObjectContainer* asContainer() const {
        return const_cast<DisplayObject*>(this)->asContainer();
    }
    virtual MovieClip* asClip() { return nullptr; }

protected:
    // Drawing hook, see the header comment. `cr`'s matrix maps local coordinates to device
    // pixels; leave the context as found. Containers' children are drawn after this.
    virtual void drawContent(cairo_t* cr) const;
    // Bounds of the own content in local coordinates; std::nullopt when it draws nothing.
    virtual std::optional<Rectangle> contentBounds() const;
    // Whether a local point lies on the own drawn content (its shape, not its bounds).
    virtual bool hitTestContent(Point local) const;
    // Relative price of drawContent, see the header comment.
    virtual int contentCost() const { return 1; }
    // Call after anything that changes drawContent, contentBounds or hitTestContent.
    void invalidateContent();
    // Call after a change that moves or fades the object without changing its own picture.
    void invalidatePlacement();

private:
    friend class DisplayObjectContainer;
    friend class Sprite;
    friend class Renderer;
    friend class RenderPass;
    friend class DamagePass;
    friend class MaskClip;
    friend class HitTester;
    friend class MovieClip;

    // Bounds in local space of content and children, unclipped by the mask.
    virtual std::optional<Rectangle> subtreeBounds() const;
    // Set when the object draws exactly one opaque rectangle and nothing else.
    virtual std::optional<SolidRectangle> solidRectangle() const { return std::nullopt; }
    // subtreeBounds, remembered until the next change.
    const std::optional<Rectangle>& cachedSubtreeBounds() const;
    // subtreeBounds cut to the mask.
    std::optional<Rectangle> localBounds() const;
    // Maps the mask's local space into this object's local space.
    std::optional<Matrix> maskToLocal() const;
    void setParent(DisplayObjectContainer* p) { parent_ = p; }
    void bumpAncestors();
    void setPlacement(double& field, double v);
    Rectangle boundsInParent() const;

    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    ColorTransform color_;
    bool visible_ = true;
    bool cacheAsBitmap_ = false;
    std::shared_ptr<DisplayObject> mask_;
    DisplayObject* maskOwner_ = nullptr;
    Sprite* hitAreaOwner_ = nullptr;
    std::uint64_t version_;
    // The version at the last change of the object's own picture or child list.
    std::uint64_t contentVersion_ = 0;
    // Set by a timeline frame action that removes the object before it has a parent.
    bool removeWhenPlaced_ = false;
    mutable std::shared_ptr<RenderCache> cache_;
    mutable std::uint64_t boundsVersion_ = 0;
    mutable std::optional<Rectangle> boundsValue_;
};

// Objects that can be the target of pointer events. A pointer event over a plain DisplayObject
// (a Shape, a Bitmap) goes to its nearest interactive ancestor.
class InteractiveObject : public DisplayObject {
public:
    // When false the object is never a target itself: presses on what it draws go to whatever
    // lies beneath (its children still take presses unless mouseChildren is false too).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool on) { mouseEnabled_ = on; }

private:
    bool mouseEnabled_ = true;
};

}  // namespace rt
