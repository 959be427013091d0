#include "platform/LocalStore.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string safeFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        out += plain ? c : '_';
    }
    // "." and ".." would name folders, not a file of ours.
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_" + out;
    return out;
}

nlohmann::json readObject(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nlohmann::json::object();
    nlohmann::json data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    // A damaged file reads as an empty store rather than stopping the game.
    return data.is_object() ? data : nlohmann::json::object();
}

}  // namespace

// path_ is declared before data_ in the class, so it is ready when readObject(path_) runs;
// swapping the members would break that.
LocalStore::LocalStore(const Files& files, const std::string& name)
    : path_(files.privateStorageDir() / (safeFileName(name) + ".json")), data_(readObject(path_)) {}

std::optional<nlohmann::json> LocalStore::get(const std::string& field) const {
    auto it = data_.find(field);
    if (it == data_.end()) return std::nullopt;
    return *it;
}

bool LocalStore::has(const std::string& field) const { return data_.contains(field); }

bool LocalStore::set(const std::string& field, nlohmann::json value) {
    // Texts that are not UTF-8 are written with replacement characters; keep them that way here
    // too, so this run reads what the next one will.
    data_[field] = nlohmann::json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return write();
}

bool LocalStore::remove(const std::string& field) {
    // Erasing an absent field changes nothing, so it counts as success without a write.
    if (data_.erase(field) == 0) return true;
    return write();
}

bool LocalStore::write() const {
    fs::path temporary = path_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << data_.dump(2);
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path_, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

}  // namespace platform
