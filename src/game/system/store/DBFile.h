#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// File operations on database files that must survive the process being killed at any moment.
class DBFile {
public:
    // Copies `from` over `to` through a temporary file and a rename, so `to` is always either
    // the old or the new file. The sidecar files of `to` (journal, WAL, shared memory) go first:
    // a stale WAL would otherwise be replayed onto the new file.
    static bool copyOver(const std::filesystem::path& from, const std::filesystem::path& to);
    // Moves a finished temporary file over `to`, durably.
    static bool replace(const std::filesystem::path& temporary, const std::filesystem::path& to);
    static void removeSidecars(const std::filesystem::path& database);
    static bool exists(const std::filesystem::path& file);
    // Size in bytes; 0 when missing.
    static std::uintmax_t size(const std::filesystem::path& file);
    // Modification time in nanoseconds since the epoch.
    static std::optional<std::int64_t> modified(const std::filesystem::path& file);
    // For a database in WAL mode, the newer of the file and its WAL: writes land in the WAL.
    static std::optional<std::int64_t> dataModified(const std::filesystem::path& database);
};
