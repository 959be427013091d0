#pragma once
// SVG art drawn by librsvg: a whole picture or one element of it (by id). The rasterised picture
// is kept per pixel scale and shared by every instance of the same art, so placing an icon many
// times costs one rendering.
//
// An element is drawn where it stands on the document's page, with the transforms and the opacity
// of the groups around it, exactly as an editor shows it; only its box is cut out. An element
// inside <defs> draws only through a <use>. What an opacity, a mask or a filter fades is drawn
// through a scratch surface the size of the page: it is cut to the page, and each one costs a
// page of pixels, so a lone translucent shape is cheaper with fill-opacity or stroke-opacity.

#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"

typedef struct _RsvgHandle RsvgHandle;

namespace rt::library {

// An SVG file, read. Once no art shows a picture of it, what was read (a room's is a megabyte or
// more) is let go (after two other documents, so that a scene made again soon finds it), and read
// again when art showing it comes.
class SvgDocument {
public:
    // nullptr (and `error` set) when the file cannot be read as SVG.
    static std::shared_ptr<SvgDocument> open(const std::filesystem::path& file, std::string& error);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // Read again when it was let go; nullptr when the file can no longer be read.
    RsvgHandle* handle() const;
    bool hasElement(const std::string& id) const;
    // The page in the document's units: its width and height.
    double pageWidth() const { return pageWidth_; }
    double pageHeight() const { return pageHeight_; }
    // Art showing a picture of the document comes (read now, while its scene is being made,
    // not on the frame it is first drawn) and goes.
    void hold() const;
    void release() const;
    bool isRead() const { return handle_ != nullptr; }

private:
    // Documents no art shows, the last let go at the back; kept read, for one process's library.
    static std::vector<const SvgDocument*>& lastReleased();
    void letGo() const;

    SvgDocument(std::filesystem::path file, RsvgHandle* handle, double w, double h)
        : file_(std::move(file)), handle_(handle), pageWidth_(w), pageHeight_(h) {}
    std::filesystem::path file_;
    mutable RsvgHandle* handle_;
    mutable int holders_ = 0;
    double pageWidth_, pageHeight_;
};

// One element (or the whole document), with its natural size in the document's units and its
// place on the page.
class SvgPicture {
public:
    // nullptr (and `error` set) for an unknown id or a picture without a size.
    static std::shared_ptr<SvgPicture> make(std::shared_ptr<SvgDocument> doc, const std::string& id, std::string& error);

    double width() const { return width_; }
    double height() const { return height_; }
    // The picture drawn at (at least) `scale` device pixels per unit; kept for the next call while
    // some art shows the picture.
    cairo_surface_t* rasterAt(double scale) const;
    // The art showing the picture: when the last goes (a room's pictures with their scene), so do
    // the rasters, which for a room are several megabytes each, and the document is released.
    void addUser() const;
    void dropUser() const;
    // Art showing the picture joins the stage and leaves it: once none on the stage shows it (a
    // clip taken off the display keeps its art), the rasters go too; they are made again, fast,
    // when it is drawn next.
    void cameOnStage() const { ++onStage_; }
    void leftStage() const;
    std::size_t rasterCount() const { return rasters_.size(); }

private:
    SvgPicture(std::shared_ptr<SvgDocument> doc, std::string id, double x, double y, double w, double h)
        : doc_(std::move(doc)), id_(std::move(id)), x_(x), y_(y), width_(w), height_(h) {}
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };

    std::shared_ptr<SvgDocument> doc_;
    std::string id_;  // "#id", or empty for the document
    double x_, y_;    // the box's top-left corner on the page
    double width_, height_;
    mutable std::map<int, std::unique_ptr<cairo_surface_t, SurfaceDeleter>> rasters_;  // by quantised scale
    mutable int users_ = 0;
    mutable int onStage_ = 0;
};

// The leaf that shows a picture in a width x height box at (0, 0). Presses hit where it has ink.
class SvgArt : public DisplayObject {
public:
    SvgArt(std::shared_ptr<SvgPicture> picture, double width, double height);
    ~SvgArt() override;

protected:
    void drawContent(cairo_t* cr) const override;
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;
    int contentCost() const override { return 50; }

private:
    void leaveStage();

    std::shared_ptr<SvgPicture> picture_;
    double width_, height_;
    bool onStage_ = false;
};

}  // namespace rt::library
