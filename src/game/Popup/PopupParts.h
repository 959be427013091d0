#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Cast.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/MovieClip.h"

// A popup's named child, down a path of names joined by '/' ("textMC/questNo"); nullptr when
// some step is missing or the child is not a T.
template <class T = rt::MovieClip>
std::shared_ptr<T> popupPart(const rt::DisplayObjectContainer* from, std::string_view path) {
    std::shared_ptr<rt::DisplayObject> found;
    while (from != nullptr) {
        size_t cut = path.find('/');
        found = from->getChildByName(path.substr(0, cut));
        if (cut == std::string_view::npos || !found) break;
        path.remove_prefix(cut + 1);
        from = found->asContainer();
        found = nullptr;
    }
    return rt::as<T>(found);
}

// Sends the clip to the frame of the label and stops; a label the clip lacks changes nothing.
inline void stopAtLabel(rt::MovieClip& clip, const std::string& label) {
    if (clip.timeline() && clip.timeline()->frameOfLabel(label)) clip.gotoAndStop(label);
}
