#pragma once

#include <functional>
#include <memory>
#include <string>

class BaseScene;
namespace rt {
class DisplayObject;
}

// A kind of scene the controller can make: its class name, how to construct one, and how to
// recognise one. Kinds compare by name, so a kind can be asked for by name alone
// (SceneKind::named) and the controller finds the registered one.
class SceneKind {
public:
    template <class T>
    static SceneKind of(std::string name) {
        return SceneKind(
            std::move(name), [] { return std::shared_ptr<BaseScene>(std::make_shared<T>()); },
            [](const rt::DisplayObject& object) { return dynamic_cast<const T*>(&object) != nullptr; });
    }
    // A kind by name only: enough to ask for a change, not to make a scene.
    static SceneKind named(std::string name) { return SceneKind(std::move(name), nullptr, nullptr); }

    SceneKind() = default;

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }
    bool canCreate() const { return static_cast<bool>(create_); }
    std::shared_ptr<BaseScene> create() const { return create_ ? create_() : nullptr; }
    bool isInstance(const rt::DisplayObject& object) const { return isInstance_ && isInstance_(object); }

    bool operator==(const SceneKind& other) const { return name_ == other.name_; }

private:
    SceneKind(std::string name, std::function<std::shared_ptr<BaseScene>()> create,
              std::function<bool(const rt::DisplayObject&)> isInstance)
        : name_(std::move(name)), create_(std::move(create)), isInstance_(std::move(isInstance)) {}

    std::string name_;
    std::function<std::shared_ptr<BaseScene>()> create_;
    std::function<bool(const rt::DisplayObject&)> isInstance_;
};
