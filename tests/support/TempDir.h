#pragma once

#include <filesystem>
#include <string>

// A fresh folder under $KABEMI_TEST_TMP (or the system's temporary folder), removed at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "kabemi");
    // A fresh folder under `base` instead.
    TempDir(const std::string& prefix, const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
