#include "Select/RoomThumbnail.h"

#include <cmath>
#include <map>
#include <string>

#include "Game/StageControll.h"
#include "Main.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/library/Library.h"

std::shared_ptr<rt::BitmapData> RoomThumbnail::of(int stage) {
    static std::map<int, std::shared_ptr<rt::BitmapData>> made;
    if (auto found = made.find(stage); found != made.end()) return found->second;
    rt::Library& library = rt::Library::shared();
    const std::string name = StageControll::picturePrefix + std::to_string(stage) + "_1";
    if (!library.has(name)) return nullptr;
    auto room = library.create(name);
    if (!room) return nullptr;
    if (auto* clip = room->asClip()) clip->stop();
    // Transparent where the picture draws nothing: the door's drawn interior shows there.
    auto view = std::make_shared<rt::BitmapData>(int(std::ceil(Main::stageWidth * SCALE)),
                                                 int(std::ceil(Main::stageHeight * SCALE)), true, 0);
    view->draw(*room, rt::Matrix::scaling(SCALE, SCALE));
    made.emplace(stage, view);
    return view;
}
