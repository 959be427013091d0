// kabemi --preview SYMBOL --out FILE.png [--frame N] [--scale S]: one frame of a library symbol
// on an otherwise empty stage, written as a PNG of the stage's size times the scale.

#include <cairo.h>

#include <cmath>
#include <iostream>

#include "Commands.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"
#include "runtime/library/Library.h"

namespace app {

namespace {

// Symbols drawn around their registration point (the transition, icons) are shown at the stage
// centre; those drawn from the top-left corner (rooms, screens) at the stage origin.
void placeOnStage(rt::DisplayObject& object) {
    rt::Rectangle bounds = object.getBounds(nullptr);
    if (bounds.isEmpty() || (bounds.x >= 0 && bounds.y >= 0)) return;
    object.setX(rt::Stage::kWidth / 2);
    object.setY(rt::Stage::kHeight / 2);
}

}  // namespace

int runPreview(const Options& options) {
    rt::Library& library = rt::Library::shared();
    library.loadInstalled(KABEMI_INSTALLED_DIR);
    for (const auto& p : library.problems()) std::cerr << "kabemi: warning: " << p.describe() << "\n";
    const std::string& name = *options.previewSymbol;
    if (!library.has(name)) {
        std::cerr << "kabemi: there is no symbol \"" << name << "\" in the asset library (kabemi --check-assets lists them)\n";
        return 1;
    }
    auto object = library.create(name);
    if (auto clip = rt::as<rt::MovieClip>(object)) {
        if (options.frame < 1 || options.frame > clip->totalFrames()) {
            std::cerr << "kabemi: " << name << " has frames 1 to " << clip->totalFrames() << ", not " << options.frame << "\n";
            return 1;
        }
        clip->gotoAndStop(options.frame);
    } else if (options.frame != 1) {
        std::cerr << "kabemi: " << name << " has one frame only\n";
        return 1;
    }
    // The symbol is shown even on a frame where it hides itself; its children are as the frame
    // leaves them.
    object->setVisible(true);
    rt::Stage stage;
    stage.addChild(object);
    placeOnStage(*object);

    int width = static_cast<int>(std::lround(rt::Stage::kWidth * options.scale));
    int height = static_cast<int>(std::lround(rt::Stage::kHeight * options.scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    rt::Renderer renderer;
    renderer.renderStage(stage, surface);
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, options.out.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "kabemi: cannot write " << options.out << ": " << cairo_status_to_string(status) << "\n";
        return 1;
    }
    std::cout << "wrote " << options.out << " (" << width << " x " << height << "): " << name << " frame " << options.frame << "\n";
    return 0;
}

}  // namespace app
