#include "runtime/library/SvgArt.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "runtime/MappedSurface.h"

namespace rt::library {

namespace {

// Consumes the error: the text is copied before the GError is freed, so callers must not touch the
// pointer afterwards. Null gives "unknown error".
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

// Rasters are kept for a few scales only: the window's, a preview's, the one hit tests use.
constexpr size_t kMaxRasters = 6;
// The documents no art shows any longer that stay read, the last let go: a room's next question
// shows the same document again at once.
constexpr size_t kKeptAfterUse = 2;

// The page's size: the svg element's width and height, or its viewBox's.
bool pageSize(RsvgHandle* handle, double& w, double& h) {
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength width, height;
        RsvgRectangle viewBox;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
        if (!hasViewBox) return false;
        w = viewBox.width;
        h = viewBox.height;
    }
    return w > 0 && h > 0;
}

}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::open(const std::filesystem::path& file, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (!handle) {
        error = takeMessage(gerror);
        return nullptr;
    }
    double w = 0, h = 0;
    if (!pageSize(handle, w, h)) {
        g_object_unref(handle);
        error = "has no size (give the svg element a width and height or a viewBox)";
        return nullptr;
    }
    return std::shared_ptr<SvgDocument>(new SvgDocument(file, handle, w, h));
}

SvgDocument::~SvgDocument() {
    std::erase(lastReleased(), this);
    if (handle_) g_object_unref(handle_);
}

std::vector<const SvgDocument*>& SvgDocument::lastReleased() {
    // (Never destroyed: documents of a library that lives as long as the process go after it.)
    static auto* documents = new std::vector<const SvgDocument*>;
    return *documents;
}

void SvgDocument::letGo() const {
    if (!handle_) return;
    g_object_unref(handle_);
    handle_ = nullptr;
}

RsvgHandle* SvgDocument::handle() const {
    if (!handle_) handle_ = rsvg_handle_new_from_file(file_.c_str(), nullptr);
    return handle_;
}

void SvgDocument::hold() const {
    if (holders_++ > 0) return;
    std::erase(lastReleased(), this);
    handle();
}

void SvgDocument::release() const {
    if (--holders_ > 0 || !handle_) return;
    std::vector<const SvgDocument*>& kept = lastReleased();
    kept.push_back(this);
    if (kept.size() <= kKeptAfterUse) return;
    kept.front()->letGo();
    kept.erase(kept.begin());
}

bool SvgDocument::hasElement(const std::string& id) const {
    RsvgHandle* h = handle();
    return h && rsvg_handle_has_sub(h, ("#" + id).c_str());
}

std::shared_ptr<SvgPicture> SvgPicture::make(std::shared_ptr<SvgDocument> doc, const std::string& id, std::string& error) {
    if (id.empty()) return std::shared_ptr<SvgPicture>(new SvgPicture(doc, "", 0, 0, doc->pageWidth(), doc->pageHeight()));
    if (!doc->hasElement(id)) {
        error = "has no element with id \"" + id + "\"";
        return nullptr;
    }
    // The element's box as it stands on the page, through the transforms of its groups.
    RsvgRectangle page{0, 0, doc->pageWidth(), doc->pageHeight()};
    RsvgRectangle ink, logical;
    GError* gerror = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(doc->handle(), ("#" + id).c_str(), &page, &ink, &logical, &gerror)) {
        error = takeMessage(gerror);
        return nullptr;
    }
    if (!(ink.width > 0 && ink.height > 0)) {
        error = "element \"" + id + "\" draws nothing on the page (what is inside <defs> draws only through a <use>)";
        return nullptr;
    }
    return std::shared_ptr<SvgPicture>(new SvgPicture(std::move(doc), "#" + id, ink.x, ink.y, ink.width, ink.height));
}

cairo_surface_t* SvgPicture::rasterAt(double scale) const {
    // Scales come in quarter steps of a doubling, rounded up: a tween of the scale reuses a few
    // rasters (drawn a little larger and filtered down) instead of rendering every frame.
    int key = scaleStepAtOrAbove(std::max(scale, 1.0 / 64));
    auto it = rasters_.find(key);
    if (it != rasters_.end()) return it->second.get();
    if (rasters_.size() >= kMaxRasters) rasters_.erase(rasters_.begin());
    double s = stepScale(key);
    int pw = std::max(1, static_cast<int>(std::ceil(width_ * s)));
    int ph = std::max(1, static_cast<int>(std::ceil(height_ * s)));
    cairo_surface_t* surface = createMappedSurface(pw, ph);
    cairo_t* cr = cairo_create(surface);
    // The page is drawn with only this element on it, shifted so that its box fills the raster.
    // (Drawing the element alone, rsvg_handle_render_element, loses everything with an opacity
    // below 1: it composites such groups through a scratch surface one unit square in size.)
    cairo_scale(cr, s, s);
    cairo_translate(cr, -x_, -y_);
    RsvgRectangle page{0, 0, doc_->pageWidth(), doc_->pageHeight()};
    GError* gerror = nullptr;
    RsvgHandle* handle = doc_->handle();
    bool ok = handle && rsvg_handle_render_layer(handle, cr, id_.empty() ? nullptr : id_.c_str(), &page, &gerror);
    if (!ok && gerror) g_error_free(gerror);  // an unrenderable picture stays transparent
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return rasters_.emplace(key, surface).first->second.get();
}

void SvgPicture::addUser() const {
    if (users_++ == 0) doc_->hold();
}

void SvgPicture::dropUser() const {
    if (--users_ > 0) return;
    rasters_.clear();
    doc_->release();
}

void SvgPicture::leftStage() const {
    if (--onStage_ == 0) rasters_.clear();
}

SvgArt::SvgArt(std::shared_ptr<SvgPicture> picture, double width, double height)
    : picture_(std::move(picture)), width_(width), height_(height) {
    picture_->addUser();
    addEventListener(EventType::AddedToStage, [this](Event&) {
        onStage_ = true;
        picture_->cameOnStage();
    });
    addEventListener(EventType::RemovedFromStage, [this](Event&) { leaveStage(); });
}

SvgArt::~SvgArt() {
    leaveStage();
    picture_->dropUser();
}

void SvgArt::leaveStage() {
    if (!onStage_) return;
    onStage_ = false;
    picture_->leftStage();
}

void SvgArt::drawContent(cairo_t* cr) const {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double deviceScale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    double unitsPerPoint = std::max(width_ / picture_->width(), height_ / picture_->height());
    double scale = std::max(1e-3, deviceScale * unitsPerPoint);
    cairo_surface_t* raster = picture_->rasterAt(scale);
    double sx = width_ / cairo_image_surface_get_width(raster);
    double sy = height_ / cairo_image_surface_get_height(raster);
    cairo_save(cr);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, raster, 0, 0);
    // The raster is at most a quarter step of a doubling larger than needed: bilinear filtering
    // shrinks it as well as a box filter would, at a fifth of the cost for a whole room picture.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::optional<Rectangle> SvgArt::contentBounds() const { return Rectangle{0, 0, width_, height_}; }

bool SvgArt::hitTestContent(Point local) const {
    if (!Rectangle{0, 0, width_, height_}.contains(local.x, local.y)) return false;
    // Scale 1 gives one pixel per picture unit, so the answer does not depend on the zoom. In a
    // box 48 wide showing a picture 24 wide, x = 30 reads column 15.
    cairo_surface_t* raster = picture_->rasterAt(1);
    int px = static_cast<int>(local.x / width_ * cairo_image_surface_get_width(raster));
    int py = static_cast<int>(local.y / height_ * cairo_image_surface_get_height(raster));
    px = std::clamp(px, 0, cairo_image_surface_get_width(raster) - 1);
    py = std::clamp(py, 0, cairo_image_surface_get_height(raster) - 1);
    // The stride is in bytes, so the row is found through a byte pointer before the cast to 32-bit
    // pixels. ARGB32 holds alpha in the top byte, and even faint ink counts as a hit.
    const unsigned char* row = cairo_image_surface_get_data(raster) + py * cairo_image_surface_get_stride(raster);
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[px];
    return (pixel >> 24) > 0;
}

}  // namespace rt::library
