#pragma once

#include <map>
#include <string>

#include "system/store/StoreValue.h"

// The store's `data`: key to value. Reading a key that is not there gives a missing value and
// adds nothing; writing through [] on a non-const map creates the key (missing until assigned,
// and a missing value is never written to the database).
class StoreData {
public:
    using Map = std::map<std::string, StoreValue, std::less<>>;

    StoreValue& operator[](const std::string& key) { return values_[key]; }
    const StoreValue& operator[](std::string_view key) const { return get(key); }
    const StoreValue& get(std::string_view key) const;
    // The key holds a value (null counts, missing does not).
    bool has(std::string_view key) const { return !get(key).isMissing(); }
    // Takes the key out of the map only: its row stays in the database.
    void erase(std::string_view key);

    Map::const_iterator begin() const { return values_.begin(); }
    Map::const_iterator end() const { return values_.end(); }

private:
    Map values_;
};
