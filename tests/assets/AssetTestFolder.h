#pragma once
// A temporary library folder with an art folder beside it, removed at the end of the test; and
// a count of drawn pixels.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/BitmapData.h"
#include "support/TempDir.h"

namespace kabemi_test {

class AssetTestFolder {
public:
    AssetTestFolder() {
        std::filesystem::create_directories(library());
        std::filesystem::create_directories(art());
    }
    AssetTestFolder(const AssetTestFolder&) = delete;
    AssetTestFolder& operator=(const AssetTestFolder&) = delete;

    std::filesystem::path root() const { return root_.path(); }
    std::filesystem::path library() const { return root_ / "library"; }
    std::filesystem::path art() const { return root_ / "art"; }

    std::filesystem::path writeLibrary(const std::string& name, const std::string& yaml) const { return write(library() / name, yaml); }
    std::filesystem::path writeArt(const std::string& name, const std::string& text) const { return write(art() / name, text); }

private:
    static std::filesystem::path write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    TempDir root_{"assets"};
};

// Pixels that something was drawn on.
inline int inkPixels(const rt::BitmapData& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += (b.getPixel32(x, y) >> 24) > 0;
    return n;
}

}  // namespace kabemi_test
