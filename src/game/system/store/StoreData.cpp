#include "system/store/StoreData.h"

const StoreValue& StoreData::get(std::string_view key) const {
    static const StoreValue missing;
    auto found = values_.find(key);
    return found == values_.end() ? missing : found->second;
}

void StoreData::erase(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
}
