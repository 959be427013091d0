#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace rt

namespace platform {

// "@" then child names from the stage root joined by "/"; "*" matches any one name.
// "@Main/*/startBtn" is the first object named startBtn two levels below Main.
class ObjectPath {
public:
    // Nothing when the text is not a path ("@" missing, an empty name between slashes).
    static std::optional<ObjectPath> parse(const std::string& text);

    using Accept = std::function<bool(const rt::DisplayObject&)>;

    // The first match in child order (depth first) that `accept` takes (any, without one), or
    // nullptr.
    rt::DisplayObject* find(const rt::DisplayObjectContainer& root, const Accept& accept = nullptr) const;
    // How many leading names matched something, to say where a search stopped.
    std::size_t matchedDepth(const rt::DisplayObjectContainer& root) const;

    const std::vector<std::string>& names() const { return names_; }
    std::string text() const;
    // The first n names joined by "/", without the "@".
    std::string joinedNames(std::size_t n) const;

private:
    std::vector<std::string> names_;
};

// The names from the stage down to the object, "@Main/popup/okBtn" (unnamed objects appear as "").
std::string pathOf(const rt::DisplayObject& object);

}  // namespace platform
