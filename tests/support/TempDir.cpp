/*
 * Makes a uniquely named folder and removes it with its contents on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

fs::path testTemporaryFolder() {
    const char* base = std::getenv("KABEMI_TEST_TMP");
    // A variable set to nothing counts as unset.
    return base && *base ? fs::path(base) : fs::temp_directory_path();
}

}  // namespace

TempDir::TempDir(const std::string& prefix) : TempDir(prefix, testTemporaryFolder()) {}

TempDir::TempDir(const std::string& prefix, const fs::path& root) {
    fs::create_directories(root);
    std::string pattern = (root / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters inside pattern itself, which then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + root.string());
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}
