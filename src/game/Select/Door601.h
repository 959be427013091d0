#pragma once

#include "Select/Door.h"

// The wide double door of the top floor's single room.
class Door601 : public Door {
public:
    static constexpr const char* CLASS_NAME = "Door601";
    explicit Door601(std::shared_ptr<const rt::TimelineDef> timeline = nullptr) : Door(std::move(timeline)) { bindParts(); }
};
