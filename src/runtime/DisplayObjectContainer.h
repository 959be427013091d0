#pragma once
// A display object with an ordered list of children; index 0 is drawn first (at the back).
//
// Programming errors throw as the classic model does: an index out of range throws
// std::out_of_range, an object that is not a child (or null, or the container itself or one of
// its ancestors) throws std::invalid_argument; the messages name the operation.
// Adding a child that already has a parent removes it from that parent first.
// Events: a child added gets Added (bubbling), then AddedToStage for it and each of its
// descendants when the container is on a stage; a child removed gets Removed and
// RemovedFromStage before it leaves.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/DisplayObject.h"

namespace rt {

class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    template <class T>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        insertChild(child, numChildren(), "addChild");
        return child;
    }
    template <class T>
    std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        insertChild(child, index, "addChildAt");
        return child;
    }
    // Returns the removed child (kept alive for the caller).
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) {
        return removeChild(child.get());
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    const std::shared_ptr<DisplayObject>& getChildAt(int index) const;
    // The first child with that name, or nullptr.
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // True for the container itself and any descendant.
    bool contains(const DisplayObject* object) const;

    // Calls visit(child) for the children as the list stood when the call began, in order,
    // skipping those that have left this container before their turn; children added meanwhile
    // are not visited. The list is copied only if it changes during the walk, so the walks of a
    // frame that changes nothing copy nothing. The caller keeps the container alive meanwhile.
    template <class Visit>
    void forEachStandingChild(Visit&& visit);

    DisplayObjectContainer* asContainer() override { return this; }

    // When false, the container takes the presses that land on any of its descendants itself
    // (or lets them through when it is not mouseEnabled); its descendants are never targets.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool on) { mouseChildren_ = on; }

protected:
    DisplayObjectContainer() = default;

private:
    friend class MovieClip;

    // A forEachStandingChild in progress; walks of the same container nest through outer_.
    class ChildWalk {
    public:
        explicit ChildWalk(DisplayObjectContainer& c) : container_(c), outer_(std::exchange(c.walk_, this)) {}
        ~ChildWalk() { container_.walk_ = outer_; }
        ChildWalk(const ChildWalk&) = delete;
        ChildWalk& operator=(const ChildWalk&) = delete;

        // The child at `index` of the list as it stood when the walk began.
        DisplayObject& at(std::size_t index) const {
            return kept_ ? *(*kept_)[index] : *container_.children_[index];
        }
        // Keeps the list as it stands now, before its first change since the walk began; also
        // for the walks this one is nested in.
        void keepBeforeChange() {
            for (ChildWalk* w = this; w != nullptr; w = w->outer_)
                if (!w->kept_) w->kept_ = container_.children_;
        }

    private:
        DisplayObjectContainer& container_;
        ChildWalk* outer_;
        std::optional<std::vector<std::shared_ptr<DisplayObject>>> kept_;
    };

    // Every change of children_ calls this first.
    void beforeChildrenChange() {
        if (walk_ != nullptr) walk_->keepBeforeChange();
    }
    void insertChild(std::shared_ptr<DisplayObject> child, int index, const char* operation);
    std::optional<Rectangle> subtreeBounds() const override;
    void checkIndex(int index, int size, const char* operation) const;
    int indexOrThrow(const DisplayObject* child, const char* operation) const;

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
    ChildWalk* walk_ = nullptr;
};

template <class Visit>
void DisplayObjectContainer::forEachStandingChild(Visit&& visit) {
    ChildWalk walk(*this);  // changed through walk_ when the list changes
    const std::size_t count = children_.size();
    for (std::size_t i = 0; i < count; ++i) {
        DisplayObject& child = walk.at(i);
        if (child.parent() == this) visit(child);
    }
}

}  // namespace rt
