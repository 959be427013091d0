#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class WebLayer;

// The game's window: portrait, resizable, the stage drawn show-all into a picture of the window's
// pixel size (the margins of a taller or wider window stay visible) and shown through an SDL
// texture. Needs SDL's video subsystem.
class SdlWindow {
public:
    // A window of the screen's shape, as large as fits the desktop. Null with `error` set when it
    // cannot be made.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int screenWidth, int screenHeight, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The window's size in pixels (which the device reports as its screen).
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Call after the window's size changed.
    void resized();
    void toggleFullScreen();

    // A window position of an event (in window points) -> stage point, through the present
    // show-all mapping.
    rt::Point toStage(double x, double y) const;
    // Draws the stage and shows it, with the web views of `web` over it, unless nothing changed
    // since the last time it was shown (the picture is the same, no web view shows, and the window
    // was not uncovered or resized). True when shown.
    bool present(const rt::Stage& stage, WebLayer* web = nullptr);
    // The window system lost what the window showed (uncovered, restored): show it again.
    void exposed() { reshow_ = true; }
    // The picture of the last present (for tests).
    cairo_surface_t* picture() const { return surface_; }
    std::uint32_t id() const;

private:
    SdlWindow() = default;
    bool makePicture(std::string& error);
    // Copies into the texture what the last render repainted (all of it for a new picture); false
    // when nothing was.
    bool upload(const rt::Stage& stage);
    // Copies one pixel rectangle of the picture (clipped to the window) into the texture; false
    // when the rectangle lies outside it.
    bool uploadArea(SDL_Texture* texture, cairo_surface_t* picture, const rt::Rectangle& area) const;
    // Window coordinates of events are in points; on a high-density screen pixels differ.
    double pixelsPerPoint() const;
    // Redraws the web views into their own texture, shown over the stage's.
    void presentWebViews(WebLayer& web);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    rt::Viewport viewport_;
    rt::Renderer stageRenderer_;
    // The texture does not hold the picture yet (it is new), or holds another stage's.
    bool textureStale_ = true;
    const rt::Stage* uploadedStage_ = nullptr;
    bool reshow_ = true;
    // The web views' picture and texture (transparent where no view is), and where they drew.
    cairo_surface_t* webSurface_ = nullptr;
    SDL_Texture* webTexture_ = nullptr;
    std::vector<rt::Rectangle> webAreas_;
};

}  // namespace platform
