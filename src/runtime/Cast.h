#pragma once
// rt::as<T>(p): the object as a T, or nullptr when it is not one (std::dynamic_pointer_cast).
// Also takes a plain pointer (an event's target, a parent) of an object held by a shared_ptr.

#include <memory>

#include "runtime/EventDispatcher.h"

namespace rt {

template <class T, class U>
std::shared_ptr<T> as(const std::shared_ptr<U>& p) {
    return std::dynamic_pointer_cast<T>(p);
}

template <class T, class U>
std::shared_ptr<T> as(U* p) {
    if (p == nullptr) return nullptr;
    auto base = static_cast<const EventDispatcher*>(p)->weak_from_this().lock();
    return std::dynamic_pointer_cast<T>(std::const_pointer_cast<EventDispatcher>(base));
}

}  // namespace rt
