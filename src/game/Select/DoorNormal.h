#pragma once

#include "Select/Door.h"

// The door of a room on floors 1 to 5.
class DoorNormal : public Door {
public:
    static constexpr const char* CLASS_NAME = "DoorNormal";
    explicit DoorNormal(std::shared_ptr<const rt::TimelineDef> timeline = nullptr) : Door(std::move(timeline)) { bindParts(); }
};
