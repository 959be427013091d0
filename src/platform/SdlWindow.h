#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Renderer.h"

struct SDL_Rect;
struct SDL_Window;

namespace platform {

class WebLayer;

// The game's window: portrait, resizable, the stage drawn show-all into a picture of the window's
// pixel size (the margins of a taller or wider window stay visible), the web views drawn over it,
// and only the places that changed copied to the window's own pixels and shown: a frame in which a
// mark blinks costs the mark, not the window. Needs SDL's video subsystem.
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
    // Window coordinates of events are in points; on a high-density screen pixels differ.
    double pixelsPerPoint() const;
    // The places of the window the frame changes: what the stage repainted (all of it for a new
    // picture or when the window must be shown again) and, when the web views changed, where
    // they are or were.
    std::vector<rt::Rectangle> touchedAreas(const rt::Stage& stage, const std::vector<rt::Rectangle>& webAreas,
                                            bool webChanged);
    // Copies a pixel rectangle of the frame (clipped to the window) into the window's pixels;
    // false when it lies outside.
    bool copyToWindow(const rt::Rectangle& area, std::vector<SDL_Rect>& shown) const;

    SDL_Window* window_ = nullptr;
    // The stage's picture, which its renderer repaints where it changed, and the frame shown: the
    // stage's picture with the web views over it.
    cairo_surface_t* surface_ = nullptr;
    cairo_surface_t* frame_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    rt::Viewport viewport_;
    rt::Renderer stageRenderer_;
    // The window does not show the picture yet (it is new), or shows another stage's.
    bool pictureStale_ = true;
    const rt::Stage* shownStage_ = nullptr;
    bool reshow_ = true;
    // Where the web views drew in the last frame, and the web layer's changes then.
    std::vector<rt::Rectangle> webAreas_;
    std::uint64_t webChanges_ = 0;
};

}  // namespace platform
