/*
 * Keeps the child list and the children's parent pointers in step, and tells listeners when
 * objects join or leave. Both adding templates end in insertChild, and removal by pointer or of
 * the whole list ends in removeChildAt. Each edit of the list calls beforeChildrenChange first, so
 * that a running walk can keep the old list, and invalidateContent afterwards, so that cached
 * pictures and bounds are renewed. Listeners run in the middle of adding and removing and may edit
 * the same list, so positions and parents are looked at again after them.
 */
#include "runtime/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/Stage.h"

namespace rt {

namespace {

// Parents hear before their children. Each object gets a fresh Event because dispatchEvent keeps a
// target that is already set.
void sendToSubtree(DisplayObject& o, EventType type) {
    Event e(type);
    o.dispatchEvent(e);
    if (auto* c = o.asContainer()) {
        const auto children = c->children();  // listeners may change the list
        for (const auto& child : children) sendToSubtree(*child, type);
    }
}

}  // namespace

// Children may outlive the container through other shared pointers, so their plain parent pointers
// must not be left dangling. No events are sent here.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : children_) child->setParent(nullptr);
}

void DisplayObjectContainer::checkIndex(int index, int size, const char* operation) const {
    if (index < 0 || index >= size)
        throw std::out_of_range(std::string(operation) + ": index " + std::to_string(index) +
                                " is out of range (" + std::to_string(size) + " children)");
}

int DisplayObjectContainer::indexOrThrow(const DisplayObject* child, const char* operation) const {
    if (child == nullptr) throw std::invalid_argument(std::string(operation) + ": the object is null");
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end())
        throw std::invalid_argument(std::string(operation) +
                                    ": the object must be a child of the caller");
    return static_cast<int>(it - children_.begin());
}

void DisplayObjectContainer::insertChild(std::shared_ptr<DisplayObject> child, int index,
                                         const char* operation) {
    const std::string op(operation);
    if (!child) throw std::invalid_argument(op + ": the object is null");
    if (dynamic_cast<const Stage*>(child.get()) != nullptr)
        throw std::invalid_argument(op + ": the stage cannot be added to a container");
    // contains climbs from this container, so it also catches the child being the container
    // itself. A cycle would make the walks up the parents endless.
    if (const auto* c = std::as_const(*child).asContainer(); c && c->contains(this))
        throw std::invalid_argument(op +
                                    ": an object cannot be added to itself or to one of its descendants");
    // A child already here is only reordered: no Added or Removed is sent. With A, B, C,
    // addChild(A) arrives with index 3, which becomes 2; erasing A leaves B, C, and inserting at 2
    // gives B, C, A.
    if (child->parent_ == this) {
        const int from = getChildIndex(child.get());
        if (index == numChildren()) --index;  // addChild of a child: to the top
        checkIndex(index, numChildren(), operation);
        beforeChildrenChange();
        children_.erase(children_.begin() + from);
        children_.insert(children_.begin() + index, child);
        invalidateContent();
        return;
    }
    // Unlike checkIndex, this accepts index == numChildren(), which appends. It runs before the
    // child leaves its old parent, so a bad index leaves the tree untouched.
    if (index < 0 || index > numChildren())
        throw std::out_of_range(op + ": index " + std::to_string(index) + " is out of range (" +
                                std::to_string(numChildren()) + " children)");
    if (child->parent_ != nullptr) child->parent_->removeChild(child.get());
    index = std::min(index, numChildren());  // listeners of the removal may have changed the list
    beforeChildrenChange();
    children_.insert(children_.begin() + index, child);
    child->setParent(this);
    invalidateContent();
    Event added(EventType::Added);
    child->dispatchEvent(added);
    // An Added listener may have moved the child elsewhere, in which case this container no longer
    // announces the stage to it.
    if (child->parent_ == this && stage() != nullptr) sendToSubtree(*child, EventType::AddedToStage);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    return removeChildAt(indexOrThrow(child, "removeChild"));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    checkIndex(index, numChildren(), "removeChildAt");
    // This shared pointer keeps the child alive through the listeners and the erase, even if the
    // list held the last reference.
    std::shared_ptr<DisplayObject> child = children_[index];
    Event removed(EventType::Removed);
    child->dispatchEvent(removed);
    if (stage() != nullptr) sendToSubtree(*child, EventType::RemovedFromStage);
    // Listeners may have moved it already.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The search goes by pointer because listeners may have shifted the child from index.
    if (it != children_.end()) {
        beforeChildrenChange();
        children_.erase(it);
        child->setParent(nullptr);
        invalidateContent();
    }
    return child;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

const std::shared_ptr<DisplayObject>& DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren(), "getChildAt");
    return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    return indexOrThrow(child, "getChildIndex");
}

// The index is the child's final position: moving A to 2 in A, B, C gives B, C, A. The order
// changes without events.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    const int from = indexOrThrow(child, "setChildIndex");
    checkIndex(index, numChildren(), "setChildIndex");
    if (from == index) return;
    auto moved = children_[from];
    beforeChildrenChange();
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(moved));
    invalidateContent();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    swapChildrenAt(indexOrThrow(a, "swapChildren"), indexOrThrow(b, "swapChildren"));
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    checkIndex(a, numChildren(), "swapChildrenAt");
    checkIndex(b, numChildren(), "swapChildrenAt");
    if (a == b) return;
    beforeChildrenChange();
    std::swap(children_[a], children_[b]);
    invalidateContent();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o != nullptr; o = o->parent())
        if (o == this) return true;
    return false;
}

// Child bounds are mapped into this container's space before they are joined. Content spanning
// 0..4 and an unscaled child spanning 0..10 at x = 5 give 0..15 across. Children that draw nothing
// are skipped, so an empty subtree gives nullopt, not a rectangle at the origin.
std::optional<Rectangle> DisplayObjectContainer::subtreeBounds() const {
    std::optional<Rectangle> b = contentBounds();
    for (const auto& child : children_) {
        const auto cb = child->localBounds();
        if (!cb) continue;
        const Rectangle r = child->matrix().transformRect(*cb);
        b = b ? b->united(r) : r;
    }
    return b;
}

}  // namespace rt
