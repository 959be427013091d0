/*
 * Turns a display object and its descendants into nested JSON. dumpTree() writes the common
 * properties, adds others according to the object's dynamic type and calls itself for each child.
 */
#include "platform/TreeDump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"

namespace platform {

namespace {

// Keeps two decimals: 12.3456 becomes 12.35.
double rounded(double v) { return std::round(v * 100) / 100; }

nlohmann::json rectJson(const rt::Rectangle& r) {
    return {{"x", rounded(r.x)}, {"y", rounded(r.y)}, {"width", rounded(r.width)}, {"height", rounded(r.height)}};
}

}  // namespace

std::string className(const rt::DisplayObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence the release through free. If it fails,
    // the mangled name is returned instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// Measuring against the root takes in the placement of every ancestor, unlike the object's own x
// and y.
rt::Rectangle stageBounds(const rt::DisplayObject& object) { return object.getBounds(object.root()); }

nlohmann::json dumpTree(const rt::DisplayObject& object) {
    nlohmann::json node;
    node["name"] = object.name();
    node["class"] = className(object);
    node["x"] = rounded(object.x());
    node["y"] = rounded(object.y());
    node["visible"] = object.visible();
    node["alpha"] = rounded(object.alpha());
    node["bounds"] = rectJson(stageBounds(object));
    // The type checks are independent, so an object that is both clip and container gets both sets
    // of keys.
    if (auto* clip = dynamic_cast<const rt::MovieClip*>(&object)) {
        node["frame"] = clip->currentFrame();
        node["totalFrames"] = clip->totalFrames();
        node["label"] = clip->currentLabel();
        node["playing"] = clip->isPlaying();
    }
    if (auto* field = dynamic_cast<const rt::TextField*>(&object)) node["text"] = field->text();
    if (auto* container = dynamic_cast<const rt::DisplayObjectContainer*>(&object)) {
        nlohmann::json children = nlohmann::json::array();
        // A container without children still gets an empty array; other objects have no "children"
        // key.
        for (const auto& child : container->children()) children.push_back(dumpTree(*child));
        node["children"] = std::move(children);
    }
    return node;
}

}  // namespace platform
