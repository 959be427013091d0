/*
 * Opens an SDL window and keeps a Cairo surface matched to its pixels. Each present first checks
 * that SDL still offers the same surface, rebuilding picture and viewport if not, then marks web
 * view areas for redrawing, renders the stage, draws the web views over the repainted places and
 * shows just those rectangles. Resizing and full-screen changes go through the same rebuild, which
 * also forces the next frame to be shown whole.
 */
#include "platform/SdlWindow.h"

#include "platform/web/WebLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The largest size of the screen's shape that fits 90 per cent of the usable desktop.
void fitToDesktop(int screenWidth, int screenHeight, int& width, int& height) {
    // These bounds stand in when neither display query fills them. For a 720 by 1280 screen on a
    // 1280 by 800 desktop the ratios are 1.6 and 0.5625, so the window becomes 405 by 720. The cap
    // of 1.0 stops a large desktop from enlarging it; the minimums below win over the screen's
    // shape.
    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    double scale = std::min({0.9 * usable.w / screenWidth, 0.9 * usable.h / screenHeight, 1.0});
    width = std::max(160, static_cast<int>(screenWidth * scale));
    height = std::max(280, static_cast<int>(screenHeight * scale));
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int screenWidth, int screenHeight, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    int width = 0, height = 0;
    fitToDesktop(screenWidth, screenHeight, width, height);
    // The window's own pixels, shown a rectangle at a time: SDL would otherwise stand a texture of
    // a renderer in for them and show the whole window every frame (under Xvfb through a software
    // OpenGL, most of a frame's time).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    // On failure the unique_ptr destroys the half-made object, and its destructor closes the
    // window.
    if (!w->makePicture(error)) return nullptr;
    return w;
}

SdlWindow::~SdlWindow() {
    // The picture goes first because it may point straight into pixels that SDL frees with the
    // window.
    dropPicture();
    if (window_) SDL_DestroyWindow(window_);
}

namespace {

// Cairo's ARGB32 has four bytes a pixel; it is SDL's ARGB8888 on every byte order.
bool cairosPixels(const SDL_Surface& pixels) {
    // Cairo draws straight into the memory, so the channel masks must match, the row length must
    // be whole pixels, and the surface must not need locking, since no lock is held while the
    // stage is rendered.
    const SDL_PixelFormat& format = *pixels.format;
    return format.BytesPerPixel == 4 && format.Rmask == 0xFF0000 && format.Gmask == 0xFF00 && format.Bmask == 0xFF &&
           pixels.pitch % 4 == 0 && !SDL_MUSTLOCK(&pixels);
}

}  // namespace

bool SdlWindow::makePicture(std::string& error) {
    SDL_Surface* pixels = SDL_GetWindowSurface(window_);
    if (!pixels) {
        error = SDL_GetError();
        return false;
    }
    // Set even when the surface turns out to be the same, so the next present shows the whole
    // window.
    reshow_ = true;
    if (pixels == windowPixels_ && pixels->w == width_ && pixels->h == height_) return true;
    dropPicture();
    windowPixels_ = pixels;
    width_ = std::max(pixels->w, 1);
    height_ = std::max(pixels->h, 1);
    // With matching pixels Cairo wraps SDL's memory without owning it; otherwise it allocates its
    // own picture, which convertToWindow copies across.
    ownPicture_ = !cairosPixels(*pixels);
    picture_ = ownPicture_ ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)
                           : cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->pixels),
                                                                 CAIRO_FORMAT_ARGB32, width_, height_, pixels->pitch);
    viewport_ = rt::Viewport::showAll(width_, height_);
    // The old areas were measured in the previous viewport's pixels and mean nothing in the new
    // one.
    webAreas_.clear();
    return true;
}

void SdlWindow::dropPicture() {
    if (picture_) cairo_surface_destroy(picture_);
    picture_ = nullptr;
    windowPixels_ = nullptr;
}

void SdlWindow::resized() {
    std::string ignored;
    // The error can be dropped: present compares the surface again and retries before it draws.
    makePicture(ignored);
}

void SdlWindow::toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    resized();
}

// Uses the width alone for both axes: 800 pixels over 400 points gives 2, so toStage turns point
// 100 into pixel 200 before the viewport maps it. A window reporting no width counts as 1 to 1.
double SdlWindow::pixelsPerPoint() const {
    int points = 0, unused = 0;
    SDL_GetWindowSize(window_, &points, &unused);
    return points > 0 ? static_cast<double>(width_) / points : 1.0;
}

rt::Point SdlWindow::toStage(double x, double y) const {
    double k = pixelsPerPoint();
    return viewport_.toStage(x * k, y * k);
}

bool SdlWindow::present(const rt::Stage& stage, WebLayer* web) {
    // SDL makes the window's pixels again after a size change it may not have reported yet.
    SDL_Surface* pixels = SDL_GetWindowSurface(window_);
    if (!pixels || pixels != windowPixels_ || pixels->w != width_ || pixels->h != height_) {
        std::string error;
        if (!makePicture(error)) return false;
    }
    const std::vector<rt::Rectangle> webAreas = web ? web->areas(viewport_) : std::vector<rt::Rectangle>{};
    // Must come before renderStage, which is what repaints the areas invalidated here.
    repaintUnderWebViews(webAreas, web ? web->changes() : 0);
    stageRenderer_.renderStage(stage, picture_, viewport_, 0x000000);
    // Stages are told apart by address, so switching to another one shows the whole window even if
    // little was repainted.
    const bool whole = reshow_ || &stage != shownStage_;
    reshow_ = false;
    shownStage_ = &stage;
    const std::vector<rt::Rectangle>& repainted = stageRenderer_.lastDamage();
    // An idle stage costs nothing more: the window already shows this picture.
    if (repainted.empty() && !whole) return false;
    if (web && !webAreas.empty() && !repainted.empty()) {
        // Clipped to what the stage just repainted: elsewhere the picture still holds the views
        // from earlier frames, and drawing them again would blend translucent parts twice.
        cairo_t* cr = cairo_create(picture_);
        for (const rt::Rectangle& r : repainted) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        web->draw(cr, viewport_);
        cairo_destroy(cr);
    }
    // Cairo must finish its pending drawing before the pixels are read directly by SDL or the
    // conversion.
    cairo_surface_flush(picture_);
    std::vector<SDL_Rect> shown;
    const std::vector<rt::Rectangle> windowArea{{0, 0, double(width_), double(height_)}};
    for (const rt::Rectangle& r : whole ? windowArea : repainted) {
        const SDL_Rect area = inWindow(r);
        if (area.w <= 0 || area.h <= 0) continue;
        if (ownPicture_) convertToWindow(area);
        shown.push_back(area);
    }
    if (shown.empty()) return false;
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    return true;
}

void SdlWindow::repaintUnderWebViews(const std::vector<rt::Rectangle>& webAreas, std::uint64_t webChanges) {
    // Old and new areas are both invalidated: when a view moves from x 0–100 to 50–150, the strip
    // 0–50 needs the stage back and the rest needs a fresh ground for the view.
    if (webChanges == webChanges_ && webAreas == webAreas_) return;
    for (const rt::Rectangle& r : webAreas_) stageRenderer_.invalidate(r);
    for (const rt::Rectangle& r : webAreas) stageRenderer_.invalidate(r);
    webAreas_ = webAreas;
    webChanges_ = webChanges;
}

// Rounds outwards so that partly covered pixels are included: x 10.4 with width 5.2 becomes 10 to
// 16. A rectangle beyond an edge yields a zero or negative size, which present skips.
SDL_Rect SdlWindow::inWindow(const rt::Rectangle& r) const {
    const int left = std::max(0, static_cast<int>(std::floor(r.x)));
    const int top = std::max(0, static_cast<int>(std::floor(r.y)));
    const int right = std::min(width_, static_cast<int>(std::ceil(r.x + r.width)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(r.y + r.height)));
    return {left, top, right - left, bottom - top};
}

// Expects an area already cut to the window, as it becomes raw byte offsets. The two sides have
// their own row lengths and pixel sizes: at x 10, a window of two bytes a pixel starts 20 bytes
// in, the picture 40.
void SdlWindow::convertToWindow(const SDL_Rect& area) const {
    constexpr int kPixelBytes = 4;
    const int fromPitch = cairo_image_surface_get_stride(picture_);
    const unsigned char* from = cairo_image_surface_get_data(picture_) + area.y * fromPitch + area.x * kPixelBytes;
    if (SDL_MUSTLOCK(windowPixels_)) SDL_LockSurface(windowPixels_);
    auto* to = static_cast<unsigned char*>(windowPixels_->pixels) + area.y * windowPixels_->pitch +
               area.x * windowPixels_->format->BytesPerPixel;
    SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, from, fromPitch, windowPixels_->format->format, to,
                      windowPixels_->pitch);
    if (SDL_MUSTLOCK(windowPixels_)) SDL_UnlockSurface(windowPixels_);
}

std::uint32_t SdlWindow::id() const { return SDL_GetWindowID(window_); }

}  // namespace platform
