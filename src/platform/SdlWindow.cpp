#include "platform/SdlWindow.h"

#include "platform/web/WebLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The largest size of the screen's shape that fits 90 per cent of the usable desktop.
void fitToDesktop(int screenWidth, int screenHeight, int& width, int& height) {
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
    if (!w->makePicture(error)) return nullptr;
    return w;
}

SdlWindow::~SdlWindow() {
    if (frame_) cairo_surface_destroy(frame_);
    if (surface_) cairo_surface_destroy(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::makePicture(std::string& error) {
    // The window's own pixels, made again by SDL whenever its size changed.
    SDL_Surface* pixels = SDL_GetWindowSurface(window_);
    if (!pixels) {
        error = SDL_GetError();
        return false;
    }
    int width = std::max(pixels->w, 1), height = std::max(pixels->h, 1);
    reshow_ = true;
    if (surface_ && width == width_ && height == height_) return true;
    if (surface_) cairo_surface_destroy(surface_);
    if (frame_) cairo_surface_destroy(frame_);
    width_ = width;
    height_ = height;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    viewport_ = rt::Viewport::showAll(width, height);
    webAreas_.clear();
    pictureStale_ = true;
    return true;
}

void SdlWindow::resized() {
    std::string ignored;
    makePicture(ignored);
}

void SdlWindow::toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    resized();
}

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
    stageRenderer_.renderStage(stage, surface_, viewport_, 0x000000);
    cairo_surface_flush(surface_);
    std::vector<rt::Rectangle> webAreas = web ? web->areas(viewport_) : std::vector<rt::Rectangle>{};
    const std::uint64_t webChanges = web ? web->changes() : 0;
    std::vector<rt::Rectangle> touched = touchedAreas(stage, webAreas, webChanges != webChanges_);
    webAreas_ = webAreas;
    webChanges_ = webChanges;
    // An idle stage costs nothing more: the window already shows this picture.
    if (touched.empty()) return false;
    cairo_t* cr = cairo_create(frame_);
    for (const rt::Rectangle& r : touched) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // The web views over what the stage repainted, and wherever their pages changed.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (web && !webAreas.empty()) web->draw(cr, viewport_);
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    // SDL makes the window's pixels again after a size change it has not reported yet.
    SDL_Surface* pixels = SDL_GetWindowSurface(window_);
    if (!pixels || pixels->w != width_ || pixels->h != height_) {
        resized();
        return false;
    }
    std::vector<SDL_Rect> shown;
    if (SDL_MUSTLOCK(pixels)) SDL_LockSurface(pixels);
    for (const rt::Rectangle& r : touched) copyToWindow(r, shown);
    if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
    if (shown.empty()) return false;
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    return true;
}

std::vector<rt::Rectangle> SdlWindow::touchedAreas(const rt::Stage& stage, const std::vector<rt::Rectangle>& webAreas,
                                                   bool webChanged) {
    if (pictureStale_ || reshow_ || &stage != shownStage_) {
        pictureStale_ = reshow_ = false;
        shownStage_ = &stage;
        return {{0, 0, double(width_), double(height_)}};
    }
    std::vector<rt::Rectangle> touched = stageRenderer_.lastDamage();
    if (!webChanged && webAreas == webAreas_) return touched;
    touched.insert(touched.end(), webAreas_.begin(), webAreas_.end());
    touched.insert(touched.end(), webAreas.begin(), webAreas.end());
    return touched;
}

bool SdlWindow::copyToWindow(const rt::Rectangle& r, std::vector<SDL_Rect>& shown) const {
    // Cairo's ARGB32 has four bytes a pixel; it is SDL's ARGB8888 on every byte order.
    constexpr int kPixelBytes = 4;
    SDL_Surface* pixels = SDL_GetWindowSurface(window_);
    const int left = std::max(0, static_cast<int>(std::floor(r.x)));
    const int top = std::max(0, static_cast<int>(std::floor(r.y)));
    const int right = std::min(width_, static_cast<int>(std::ceil(r.x + r.width)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(r.y + r.height)));
    if (right <= left || bottom <= top) return false;
    const unsigned char* from = cairo_image_surface_get_data(frame_);
    const int fromPitch = cairo_image_surface_get_stride(frame_);
    auto* to = static_cast<unsigned char*>(pixels->pixels);
    const SDL_PixelFormat& format = *pixels->format;
    const unsigned char* src = from + top * fromPitch + left * kPixelBytes;
    unsigned char* dst = to + top * pixels->pitch + left * format.BytesPerPixel;
    // The usual window (32-bit pixels, red, green, blue as Cairo has them) takes the rows as they
    // are; any other is converted.
    if (format.BytesPerPixel == kPixelBytes && format.Rmask == 0xFF0000 && format.Gmask == 0xFF00 &&
        format.Bmask == 0xFF) {
        for (int y = top; y < bottom; ++y, src += fromPitch, dst += pixels->pitch)
            std::memcpy(dst, src, static_cast<std::size_t>(right - left) * kPixelBytes);
    } else {
        SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, src, fromPitch, format.format, dst,
                          pixels->pitch);
    }
    shown.push_back({left, top, right - left, bottom - top});
    return true;
}

std::uint32_t SdlWindow::id() const { return SDL_GetWindowID(window_); }

}  // namespace platform
