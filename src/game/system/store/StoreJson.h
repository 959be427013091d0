#pragma once

#include <nlohmann/json.hpp>

#include "system/store/StoreData.h"

// Store values as JSON, for support tools and the driver's state dumps.
class StoreJson {
public:
    // Lists become arrays; a missing entry and null become null, as do non-finite reals.
    static nlohmann::json value(const StoreValue& value);
    // Every key holding a value: {"key": {"type": "VI", "value": [...]}}.
    static nlohmann::json keys(const StoreData& data);
};
