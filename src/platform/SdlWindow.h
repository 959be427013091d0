#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Renderer.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace platform {

class WebLayer;

// The game's window: portrait, resizable, the stage drawn show-all into the window's own pixels
// (the margins of a taller or wider window stay visible), the web views drawn over it, and only
// the places that changed shown: a frame in which a mark blinks costs the mark, not the window.
// A window whose pixels are not Cairo's (another depth or byte order) gets a picture of its own,
// converted into the window's where it changed. Needs SDL's video subsystem.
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
    std::uint32_t id() const;

private:
    SdlWindow() = default;
    // Draws on the window's present pixels (made again by SDL after a size change); false with
    // `error` set when the window has none.
    bool makePicture(std::string& error);
    void dropPicture();
    // Window coordinates of events are in points; on a high-density screen pixels differ.
    double pixelsPerPoint() const;
    // Where the web views are or were, when they changed: the stage is drawn there again, for the
    // views to be drawn over it (or to show where a view went).
    void repaintUnderWebViews(const std::vector<rt::Rectangle>& webAreas, std::uint64_t webChanges);
    // A pixel rectangle of the window, cut to it; empty when it lies outside.
    SDL_Rect inWindow(const rt::Rectangle& area) const;
    // Converts a rectangle of a picture of its own into the window's pixels.
    void convertToWindow(const SDL_Rect& area) const;

    SDL_Window* window_ = nullptr;
    // The window's pixels (SDL's, which the renderer repaints where the stage changed), and what
    // the stage is drawn on: those pixels themselves, or a picture of its own.
    SDL_Surface* windowPixels_ = nullptr;
    cairo_surface_t* picture_ = nullptr;
    bool ownPicture_ = false;
    int width_ = 0;
    int height_ = 0;
    rt::Viewport viewport_;
    rt::Renderer stageRenderer_;
    // The whole window is to be shown: its picture is new, it shows another stage, or the window
    // system lost it.
    const rt::Stage* shownStage_ = nullptr;
    bool reshow_ = true;
    // Where the web views drew in the last frame, and the web layer's changes then.
    std::vector<rt::Rectangle> webAreas_;
    std::uint64_t webChanges_ = 0;
};

}  // namespace platform
