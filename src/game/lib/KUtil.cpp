/*
 * Replaces text and switches mouse input off for clips, either for the direct children of a
 * container with exceptions or for a given list.
 */
#include "lib/KUtil.h"

#include <algorithm>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/TextField.h"

namespace {

void noPresses(rt::DisplayObjectContainer& clip) {
    clip.setMouseEnabled(false);
    clip.setMouseChildren(false);
}

}  // namespace

std::string KUtil::xReplace(std::string_view source, std::string_view search, std::string_view replacement) {
    // An empty search would be found at start every time without moving it on, and the loop would
    // not end.
    if (search.empty()) return std::string(source);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = source.find(search, start);
        if (at == std::string_view::npos) break;
        out.append(source.substr(start, at - start));
        out.append(replacement);
        // Continuing behind the match keeps matches apart: replacing "aa" by "b" in "aaa" gives
        // "ba".
        start = at + search.size();
    }
    out.append(source.substr(start));
    return out;
}

void KUtil::mcExceptAllMouseEnaChildFalse(rt::DisplayObjectContainer& container, bool allChildOut,
                                          std::initializer_list<Keep> kept) {
    std::vector<const rt::DisplayObject*> keep;
    for (const Keep& item : kept)
        for (const rt::DisplayObject* clip : item.clips)
            if (clip) keep.push_back(clip);
    for (const auto& child : container.children()) {
        if (auto* clip = dynamic_cast<rt::DisplayObjectContainer*>(child.get())) {
            // Kept clips are recognised by address among the direct children, so naming a deeper
            // clip does not protect it from its parent being switched off. A kept clip's own mouse
            // setting is left as it was, not switched on.
            bool isKept = std::find(keep.begin(), keep.end(), clip) != keep.end();
            if (!isKept) noPresses(*clip);
            else if (allChildOut) clip->setMouseChildren(false);
        } else if (auto* field = dynamic_cast<rt::TextField*>(child.get())) {
            field->setMouseEnabled(false);
        }
    }
}

void KUtil::mcSelfMouseEnaChildFalse(std::initializer_list<rt::DisplayObject*> clips) {
    for (rt::DisplayObject* object : clips)
        if (auto* clip = dynamic_cast<rt::DisplayObjectContainer*>(object)) noPresses(*clip);
}
