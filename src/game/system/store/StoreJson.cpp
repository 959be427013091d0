#include "system/store/StoreJson.h"

#include <cmath>

#include "system/store/StoreCodec.h"

nlohmann::json StoreJson::value(const StoreValue& v) {
    switch (v.kind()) {
    case StoreValue::Kind::Missing:
    case StoreValue::Kind::Null: return nullptr;
    case StoreValue::Kind::Bool: return v.toBool();
    case StoreValue::Kind::Int: return static_cast<long long>(v.toNumber());
    case StoreValue::Kind::Number: return std::isfinite(v.toNumber()) ? nlohmann::json(v.toNumber()) : nlohmann::json();
    case StoreValue::Kind::Text: return v.toText();
    case StoreValue::Kind::List:
    case StoreValue::Kind::Vector: {
        nlohmann::json items = nlohmann::json::array();
        for (const StoreValue& item : v.items()) items.push_back(value(item));
        return items;
    }
    }
    return nullptr;
}

nlohmann::json StoreJson::keys(const StoreData& data) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, v] : data) {
        if (v.isMissing()) continue;
        out[key] = {{"type", StoreCodec::typeCode(v)}, {"value", value(v)}};
    }
    return out;
}
