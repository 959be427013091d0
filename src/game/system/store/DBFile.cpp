/*
 * Replaces database files by way of a temporary file that is flushed to disk and then renamed over
 * the target, so half-copied data never appears under the final name. It also reports existence,
 * size and modification time, giving plain fallback values instead of throwing.
 */
#include "system/store/DBFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool syncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool copyBytes(const fs::path& from, const fs::path& to) {
    int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    while (ok) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            ok = false;
            break;
        }
        // write may take fewer bytes than asked: if 40000 of 65536 are taken, the next turn sends
        // the remaining 25536.
        for (ssize_t written = 0; written < got;) {
            ssize_t n = ::write(out, buffer.data() + written, static_cast<size_t>(got - written));
            if (n <= 0) {
                ok = false;
                break;
            }
            written += n;
        }
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    // close stands first so that it runs even when an earlier step has failed.
    ok = ::close(out) == 0 && ok;
    return ok;
}

}  // namespace

// These files belong to the old database; SQLite could apply a leftover journal or WAL to the new
// one.
void DBFile::removeSidecars(const fs::path& database) {
    std::error_code ignored;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(fs::path(database.string() + suffix), ignored);
}

bool DBFile::replace(const fs::path& temporary, const fs::path& to) {
    // The data must reach the disk before the rename makes it visible under the final name.
    if (!syncFile(temporary)) return false;
    removeSidecars(to);
    std::error_code error;
    fs::rename(temporary, to, error);
    if (error) return false;
    syncFolder(to.parent_path());
    return true;
}

bool DBFile::copyOver(const fs::path& from, const fs::path& to) {
    // Lies in the target's folder, because rename cannot cross file systems.
    fs::path temporary = to.string() + ".tmp";
    std::error_code ignored;
    if (!copyBytes(from, temporary) || !replace(temporary, to)) {
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

bool DBFile::exists(const fs::path& file) {
    std::error_code ignored;
    return fs::is_regular_file(file, ignored);
}

std::uintmax_t DBFile::size(const fs::path& file) {
    std::error_code error;
    std::uintmax_t bytes = fs::file_size(file, error);
    // A missing file and an empty one both give 0.
    return error ? 0 : bytes;
}

std::optional<std::int64_t> DBFile::modified(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    // Nanoseconds in one number: 5 s and 20 ns give 5000000020.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::optional<std::int64_t> DBFile::dataModified(const fs::path& database) {
    auto main = modified(database);
    // An empty WAL holds no write: SQLite makes one whenever it merely reads a WAL database.
    fs::path walFile = database.string() + "-wal";
    auto wal = size(walFile) > 0 ? modified(walFile) : std::nullopt;
    // In WAL mode new writes reach the -wal file first, so the main file's time can lag. Without a
    // main file the result is empty, whatever the WAL says.
    if (main && wal && *wal > *main) return wal;
    return main;
}
