#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

// Where the database engine keeps its files and what it needs to know of the device. The root
// fills it from the platform (MySqlLite::getLocal); tests and tools may fill it
// themselves.
struct DatabaseSite {
    std::filesystem::path privateDir;    // user database and its backup copy
    std::filesystem::path installedDir;  // the shipped master database
    std::filesystem::path homeDir;       // the device's own storage, for the memory-card variant
    bool windowsDesktop = false;         // the master database may be missing; it is created
    bool android = false;                // the memory-card variant is possible
    // Free bytes on the volume that holds the path.
    std::function<std::uint64_t(const std::filesystem::path&)> freeSpace;
};
