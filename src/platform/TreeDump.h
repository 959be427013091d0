#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/Geometry.h"

namespace rt {
class DisplayObject;
}

namespace platform {

// The object's class as the program names it ("DoorNormal", "rt::MovieClip").
std::string className(const rt::DisplayObject& object);

// Bounds of the object with its children in stage coordinates.
rt::Rectangle stageBounds(const rt::DisplayObject& object);

// The object and everything below it as JSON: name, class, x, y, visible, alpha, bounds in stage
// coordinates; frame, totalFrames, label and playing for clips; text for text fields; children.
nlohmann::json dumpTree(const rt::DisplayObject& root);

}  // namespace platform
