#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file system as the game sees it: its private storage (saves, the small local store) and
// its installed folder (the assets, read only). Nothing here throws.
class Files {
public:
    Files(std::filesystem::path privateStorageDir, std::filesystem::path installedDir);

    // Created on first use.
    const std::filesystem::path& privateStorageDir() const;
    const std::filesystem::path& installedDir() const { return installedDir_; }

    // Free bytes on the file system holding dir (0 when it cannot be asked).
    std::uint64_t freeSpaceBytes(const std::filesystem::path& dir) const;
    // Copies, replacing the target. False on any failure.
    bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to) const;
    // Last modification in milliseconds of Unix time.
    std::optional<std::int64_t> modificationTimeMs(const std::filesystem::path& path) const;
    // The whole file as UTF-8 text without a leading byte-order mark.
    std::optional<std::string> readTextUtf8(const std::filesystem::path& path) const;
    bool exists(const std::filesystem::path& path) const;

    // XDG_DATA_HOME/kabemi, else HOME/.local/share/kabemi.
    static std::filesystem::path defaultPrivateStorageDir();

private:
    std::filesystem::path privateDir_;
    std::filesystem::path installedDir_;
};

// Removes a UTF-8 byte-order mark at the start of text.
void stripByteOrderMark(std::string& text);

}  // namespace platform
