#include "platform/SdlWindow.h"

#include "platform/web/WebLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    if (!w->makePicture(error)) return nullptr;
    return w;
}

SdlWindow::~SdlWindow() {
    if (webSurface_) cairo_surface_destroy(webSurface_);
    if (webTexture_) SDL_DestroyTexture(webTexture_);
    if (surface_) cairo_surface_destroy(surface_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::makePicture(std::string& error) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (surface_ && width == width_ && height == height_) return true;
    if (surface_) cairo_surface_destroy(surface_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (webSurface_) cairo_surface_destroy(webSurface_);
    if (webTexture_) SDL_DestroyTexture(webTexture_);
    webSurface_ = nullptr;
    webTexture_ = nullptr;
    webAreas_.clear();
    width_ = width;
    height_ = height;
    // Cairo's ARGB32 is SDL's ARGB8888 on every byte order: both are native 32-bit words.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    viewport_ = rt::Viewport::showAll(width, height);
    textureStale_ = true;
    reshow_ = true;
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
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
    bool changed = upload(stage);
    // Web views draw pages of their own, which change without the stage knowing.
    bool webShown = web && !(web->areas(viewport_).empty() && webAreas_.empty());
    // An idle stage costs nothing more: the window already shows this picture.
    if (!changed && !reshow_ && !webShown) return false;
    reshow_ = false;
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (web) presentWebViews(*web);
    SDL_RenderPresent(renderer_);
    return true;
}

void SdlWindow::presentWebViews(WebLayer& web) {
    std::vector<rt::Rectangle> areas = web.areas(viewport_);
    if (areas.empty() && webAreas_.empty()) return;
    if (!webTexture_) {
        webSurface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        webTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!webTexture_) return;
        SDL_SetTextureBlendMode(webTexture_, SDL_BLENDMODE_BLEND);
        webAreas_.clear();
        webAreas_.push_back({0, 0, double(width_), double(height_)});
    }
    // Clear where the views were and are, draw them, and upload only those places.
    std::vector<rt::Rectangle> touched = webAreas_;
    touched.insert(touched.end(), areas.begin(), areas.end());
    cairo_t* cr = cairo_create(webSurface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const rt::Rectangle& r : touched) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    web.draw(cr, viewport_);
    cairo_destroy(cr);
    cairo_surface_flush(webSurface_);
    for (const rt::Rectangle& r : touched) uploadArea(webTexture_, webSurface_, r);
    webAreas_ = std::move(areas);
    SDL_RenderCopy(renderer_, webTexture_, nullptr, nullptr);
}

bool SdlWindow::upload(const rt::Stage& stage) {
    if (textureStale_ || &stage != uploadedStage_) {
        SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface_),
                          cairo_image_surface_get_stride(surface_));
        textureStale_ = false;
        uploadedStage_ = &stage;
        return true;
    }
    bool changed = false;
    for (const rt::Rectangle& r : stageRenderer_.lastDamage()) changed = uploadArea(texture_, surface_, r) || changed;
    return changed;
}

bool SdlWindow::uploadArea(SDL_Texture* texture, cairo_surface_t* picture, const rt::Rectangle& r) const {
    // Cairo's ARGB32 has four bytes a pixel.
    constexpr int kPixelBytes = 4;
    const unsigned char* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const int left = std::max(0, static_cast<int>(std::floor(r.x)));
    const int top = std::max(0, static_cast<int>(std::floor(r.y)));
    const int right = std::min(width_, static_cast<int>(std::ceil(r.x + r.width)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(r.y + r.height)));
    if (right <= left || bottom <= top) return false;
    const SDL_Rect area{left, top, right - left, bottom - top};
    SDL_UpdateTexture(texture, &area, pixels + top * stride + left * kPixelBytes, stride);
    return true;
}

std::uint32_t SdlWindow::id() const { return SDL_GetWindowID(window_); }

}  // namespace platform
