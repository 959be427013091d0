#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace platform {

// A small named key-value store kept by the platform itself (the ad block list keeps
// "ng_ad_string" here), separate from the game's database. It lives in a JSON file of the private
// storage, "<name>.json", read when opened and rewritten atomically (temporary file, then rename)
// on every change, so a crash leaves the old or the new contents, never a mix.
//
//   platform::LocalStore ng(services.files, "ng_ad_string");
//   ng.set("ngArray", nlohmann::json::array({"a", "b"}));
class LocalStore {
public:
    // Names are plain file names: letters, digits, '_', '-', '.'; anything else is replaced by '_'.
    LocalStore(const Files& files, const std::string& name);

    std::optional<nlohmann::json> get(const std::string& field) const;
    bool has(const std::string& field) const;
    // False when the file could not be written (the value is kept in memory all the same).
    bool set(const std::string& field, nlohmann::json value);
    bool remove(const std::string& field);

    const std::filesystem::path& path() const { return path_; }

private:
    bool write() const;

    std::filesystem::path path_;
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace platform
