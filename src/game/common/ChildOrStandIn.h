#pragma once

#include <memory>
#include <string_view>

#include "runtime/Cast.h"
#include "runtime/DisplayObjectContainer.h"

// A named child that a screen's layout always has. When the art lacks it, an empty object of the
// same kind stands in, so that a broken library shows a broken screen instead of ending the game.
template <class T>
std::shared_ptr<T> childOrStandIn(rt::DisplayObjectContainer& parent, std::string_view name) {
    if (auto found = rt::as<T>(parent.getChildByName(name))) return found;
    auto stand = std::make_shared<T>();
    stand->setName(std::string(name));
    parent.addChild(stand);
    return stand;
}
