/*
 * Passes drawing, bounds, hit tests and cost on to one Graphics, constructed with a callback that
 * invalidates this object's content.
 */
#include "runtime/Shape.h"

namespace rt {

Shape::Shape() : graphics_([this] { invalidateContent(); }) {}

void Shape::drawContent(cairo_t* cr) const { graphics_.draw(cr); }
std::optional<Rectangle> Shape::contentBounds() const { return graphics_.bounds(); }
bool Shape::hitTestContent(Point local) const { return graphics_.hitTest(local); }
int Shape::contentCost() const { return graphics_.drawingCost(); }

}  // namespace rt
