/*
 * Wraps the file system calls in their non-throwing forms and turns failure into a plain value:
 * false, zero or nothing. Two folder paths are fixed at construction; the other methods work on
 * whatever path the caller gives and keep no state.
 */
#include "platform/Files.h"

#include <sys/statvfs.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

Files::Files(fs::path privateStorageDir, fs::path installedDir)
    : privateDir_(std::move(privateStorageDir)), installedDir_(std::move(installedDir)) {}

const fs::path& Files::privateStorageDir() const {
    std::error_code ec;
    // Runs at each call, so a folder deleted meanwhile comes back; a failure is dropped and shows
    // up when a file is opened there.
    fs::create_directories(privateDir_, ec);
    return privateDir_;
}

std::uint64_t Files::freeSpaceBytes(const fs::path& dir) const {
    struct statvfs info {};
    if (statvfs(dir.c_str(), &info) != 0) return 0;
    // Counts the blocks open to ordinary users, in f_frsize units, widened first so the product is
    // 64-bit.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool Files::copyFile(const fs::path& from, const fs::path& to) const {
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

std::optional<std::int64_t> Files::modificationTimeMs(const fs::path& path) const {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The file clock's epoch is unspecified, so the time is converted to the system clock before
    // counting.
    auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

std::optional<std::string> Files::readTextUtf8(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::string result = text.str();
    stripByteOrderMark(result);
    return result;
}

bool Files::exists(const fs::path& path) const {
    std::error_code ec;
    return fs::exists(path, ec);
}

fs::path Files::defaultPrivateStorageDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG asks that a relative value be ignored.
    if (xdg && *xdg == '/') return fs::path(xdg) / "kabemi";
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory.
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "kabemi";
}

void stripByteOrderMark(std::string& text) {
    // rfind from position 0 tests the start alone, without searching the whole text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
}

}  // namespace platform
