#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace rt

// Text replacement and switching presses off across clip trees.
class KUtil {
public:
    // One kept item: a clip, or a list of clips (its empty members are dropped).
    struct Keep {
        Keep(const rt::DisplayObject* clip) : clips{clip} {}
        template <class T>
        Keep(const std::shared_ptr<T>& clip) : clips{clip.get()} {}
        template <class T>
        Keep(const std::vector<std::shared_ptr<T>>& list) {
            for (const auto& clip : list) clips.push_back(clip.get());
        }
        std::vector<const rt::DisplayObject*> clips;
    };

    // Every direct child clip of the container that is not kept stops taking presses, itself and
    // its children; a kept clip keeps them (as one piece when allChildOut); child text fields
    // stop taking presses; other children stay as they are.
    static void mcExceptAllMouseEnaChildFalse(rt::DisplayObjectContainer& container, bool allChildOut,
                                              std::initializer_list<Keep> kept = {});
    // Each clip stops taking presses, itself and its children; anything else is ignored.
    static void mcSelfMouseEnaChildFalse(std::initializer_list<rt::DisplayObject*> clips);

    // Every occurrence, left to right, without overlaps; inserted text is not scanned again. An
    // empty search text leaves the source as it is.
    static std::string xReplace(std::string_view source, std::string_view search, std::string_view replacement);
};
