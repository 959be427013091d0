// A clip library file: read, then every symbol it defines built, with its frames entered.
#include "FuzzInput.h"
#include "runtime/MovieClip.h"
#include "runtime/library/Library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = fuzz::scratch() / "library";
    std::filesystem::remove_all(folder);
    fuzz::writeFile(folder / "fuzz.yaml", fuzz::text(data, size));

    rt::Library library;
    library.loadFolder(folder, fuzz::scratch() / "no-art");
    for (const std::string& name : library.symbolNames()) {
        std::shared_ptr<rt::DisplayObject> object = library.create(name);
        auto clip = std::dynamic_pointer_cast<rt::MovieClip>(object);
        if (!clip) continue;
        // Bounded: a hostile file may declare a great many frames.
        for (int frame = 1; frame <= std::min(clip->totalFrames(), 64); ++frame) clip->gotoAndStop(frame);
    }
    return 0;
}
