#pragma once
// Draws display trees with Cairo.
//
// The stage is drawn "show all": scaled uniformly to fit the target surface and centred; the rest
// (the margins of a taller or wider window) shows the stage colour and whatever lies beyond the
// stage's edges, or a plain margin colour when one is given. Viewport holds that mapping and
// converts window pixels back to stage points for pointer input.
//
// Drawing: alpha through groups (a plain rectangle, such as a dimmer, is simply filled faded),
// colour transforms on groups (a pixel pass over a picture kept between frames), masks weighted by
// their alpha (a mask that is one plain upright rectangle clips to whole pixels instead), and
// cached pictures: a subtree whose picture did not change since the previous frame is rasterised
// once, at the scale it is drawn, into a surface and then only composited (moved, faded) until
// something inside it changes (DisplayObject::renderVersion); a picture is repainted only where a
// change inside shows when that is a small part of it (a blinking mark on a cached floor).
// Neighbouring children that have held still for two frames beside a moving one are kept together
// as one picture, kept for a while out of use (a blinking member comes back to rest), and the
// stage's colour goes into the picture of its first still children. A moving container is drawn
// from its children's pictures; a moving picture goes to the nearest whole pixel and is redrawn
// exactly once it stops. Objects with cacheAsBitmap are cached from their first frame. Objects
// entirely outside the target are skipped, and so is what an opaque plain rectangle covers wholly
// (a fade at full black). renderStage onto the surface it drew last time repaints only the areas
// whose picture changed (inside a masked container, only what shows through its mask). A picture
// holds what its object shows of the target, and of a margin around it once the object has moved
// in sight (a scrolling list); the pictures kept hold a few targets' pixels at most once a frame
// is drawn: past that, those out of use longest go (PictureMemory.h).
// One Renderer should draw one target (its caches are kept per object and assume one device
// scale at a time); BitmapData::draw uses its own, uncached, drawing.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {

class DisplayObject;
class Stage;
class BitmapData;
class PictureMemory;

struct Viewport {
    double scale = 1;
    double offsetX = 0, offsetY = 0;  // pixel position of the stage's top-left corner

    // Fits a stageW x stageH stage into pixelW x pixelH, centred.
    static Viewport showAll(int pixelW, int pixelH, double stageW = 640, double stageH = 1120);
    // Window pixel -> stage point.
    Point toStage(double px, double py) const;
    // Stage point -> window pixel.
    Point toPixels(Point stagePoint) const;
    // The stage-to-pixel matrix.
    Matrix matrix() const { return {scale, 0, 0, scale, offsetX, offsetY}; }

    friend bool operator==(const Viewport&, const Viewport&) = default;
};

struct RenderStats {
    int objectsDrawn = 0;   // objects whose content was drawn afresh
    int cachesBuilt = 0;    // cached pictures (re)rasterised
    int cachesReused = 0;   // cached pictures composited (as they were or repainted in part)
    int cachesRepainted = 0;  // cached pictures repainted only where something inside changed
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the whole stage into `target` (an image surface of any size) through `viewport`. As
    // with the classic show-all, the whole surface gets the stage colour (or `marginRgb` outside
    // the stage area when given) and content beyond the stage's edges shows in the margins.
    // Drawing the same stage onto the same target with the same viewport again repaints only
    // what changed since (lastDamage() lists it), so the target's pixels must be left as they
    // were between calls; after touching them, call invalidate().
    void renderStage(const Stage& stage, cairo_surface_t* target, const Viewport& viewport,
                     std::optional<std::uint32_t> marginRgb = std::nullopt);
    // Same, with the show-all viewport of the target's size.
    void renderStage(const Stage& stage, cairo_surface_t* target);
    // Draws `root` and its descendants through `toDevice` onto `cr` (over what is there). The
    // root's own transform, colour transform, visibility and mask are ignored (it is drawn as it
    // is in its own space), as BitmapData::draw does.
    void render(const DisplayObject& root, cairo_t* cr, const Matrix& toDevice);
    // Into a picture.
    void render(const DisplayObject& root, BitmapData& target, const Matrix& toDevice);

    // The next renderStage repaints the whole target.
    void invalidate();
    // The next renderStage repaints this pixel rectangle of the target too (something else drew
    // there).
    void invalidate(const Rectangle& area) { repaintNext_.push_back(area); }
    // Pixel rectangles of the target that the last renderStage repainted (a window needs to
    // show only these).
    const std::vector<Rectangle>& lastDamage() const { return damage_; }

    // Turns the cached pictures (and repainting only what changed) on (default) or off.
    void setCaching(bool on) { caching_ = on; }
    bool caching() const { return caching_; }
    // Counts of the last render call.
    const RenderStats& lastStats() const { return stats_; }
    // The bytes of the pictures it keeps between frames now, and what it keeps them within once
    // a frame is drawn (unless that frame uses more): a few times its target's pixels.
    std::size_t pictureBytes() const;
    std::size_t pictureBudget() const;

private:
    friend class RenderPass;
    bool caching_ = true;
    RenderStats stats_;
    std::shared_ptr<PictureMemory> pictures_;
    // What the last renderStage drew on, to know whether only the changes need repainting.
    const Stage* lastStage_ = nullptr;
    Viewport lastViewport_;
    std::optional<std::uint32_t> lastMargin_;
    const cairo_surface_t* lastTarget_ = nullptr;
    std::vector<Rectangle> damage_;
    // Areas to repaint next time whatever changes: drawn last time from pictures placed to the
    // nearest whole pixel (repainted exactly), or drawn on by someone else.
    std::vector<Rectangle> repaintNext_;
};

}  // namespace rt
