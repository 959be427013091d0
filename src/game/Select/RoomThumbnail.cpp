/*
 * Draws a room's first picture into a small bitmap once and keeps it as PNG bytes for later
 * requests. A request goes from the live bitmap, if something still holds it, to decoding the
 * bytes, and to drawing when the room has no entry yet.
 */
#include "Select/RoomThumbnail.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/StageControll.h"
#include "Main.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/library/Library.h"

namespace {

struct KeptView {
    std::vector<std::uint8_t> png;
    // Weak, so the cache does not keep the pixels alive; once the last holder lets go, of()
    // decodes the PNG again.
    std::weak_ptr<rt::BitmapData> shown;
};

std::map<int, KeptView>& keptViews() {
    static std::map<int, KeptView> views;
    return views;
}

std::shared_ptr<rt::BitmapData> drawView(int stage) {
    rt::Library& library = rt::Library::shared();
    const std::string name = StageControll::picturePrefix + std::to_string(stage) + "_1";
    if (!library.has(name)) return nullptr;
    auto room = library.create(name);
    if (!room) return nullptr;
    if (auto* clip = room->asClip()) clip->stop();
    // Transparent where the picture draws nothing: the door's drawn interior shows there.
    auto view = std::make_shared<rt::BitmapData>(int(std::ceil(Main::stageWidth * RoomThumbnail::SCALE)),
                                                 int(std::ceil(Main::stageHeight * RoomThumbnail::SCALE)), true, 0);
    view->draw(*room, rt::Matrix::scaling(RoomThumbnail::SCALE, RoomThumbnail::SCALE));
    return view;
}

}  // namespace

void RoomThumbnail::prepare(int stage) {
    if (!keptViews().contains(stage)) of(stage);
}

std::shared_ptr<rt::BitmapData> RoomThumbnail::of(int stage) {
    auto kept = keptViews().find(stage);
    if (kept == keptViews().end()) {
        auto view = drawView(stage);
        // A failed drawing is not recorded, so the next call for that stage tries again.
        if (view) keptViews()[stage] = {view->encodePng(), view};
        return view;
    }
    if (auto shown = kept->second.shown.lock()) return shown;
    auto view = rt::BitmapData::fromPngBytes(kept->second.png);
    kept->second.shown = view;
    return view;
}
