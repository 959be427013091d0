#pragma once
// The asset library: every drawn clip of the game, read from the YAML files of a folder (see
// docs/assets.md). A symbol's timeline is built on first use; its instances are factories, so
// symbols nest and each placement builds a fresh object.
//
// Class linking: link<T>("DoorNormal") makes every placement of that symbol (and create()) build
// a T. T derives from MovieClip and takes the symbol's timeline in its constructor (or, with a
// default constructor, fetches it itself from Library::shared()); it finds its children by name
// after the base constructor has built frame 1:
//
//     struct DoorNormal : rt::MovieClip {
//         explicit DoorNormal(std::shared_ptr<const rt::TimelineDef> t) : MovieClip(std::move(t)) {
//             plate = rt::as<rt::MovieClip>(getChildByName("plate"));
//         }
//     };
//     rt::Library::shared().link<DoorNormal>("DoorNormal");
//
// A Sprite-derived class calls populate(*this, "Symbol") to receive the symbol's frame 1.
//
// Nothing here throws: malformed entries become problems() and are left out, unknown names give
// an empty clip (create returns nullptr).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/MovieClip.h"
#include "runtime/library/AssetProblem.h"
#include "runtime/library/SymbolDef.h"

namespace rt {

class BitmapData;
class DisplayObject;
class Sprite;

namespace library {
class SvgPicture;
}

class Library {
public:
    using LinkedFactory = std::function<std::shared_ptr<DisplayObject>(std::shared_ptr<const TimelineDef>)>;

    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The library the game uses; the application loads it at start.
    static Library& shared();

    // Reads every "*.yaml" file of the folder in name order; art is looked up in artFolder.
    // False when there were problems (the well-formed symbols are loaded all the same).
    bool loadFolder(const std::filesystem::path& libraryFolder, const std::filesystem::path& artFolder);
    // The game's own layout: "library/" and "art/" of its installed folder.
    bool loadInstalled(const std::filesystem::path& installedFolder) {
        return loadFolder(installedFolder / "library", installedFolder / "art");
    }
    // Reading a file again replaces the symbols it gave before.
    bool loadFile(const std::filesystem::path& file);
    void setArtFolder(const std::filesystem::path& artFolder);
    const std::filesystem::path& artFolder() const;

    // Problems found so far: while reading, and while building timelines (missing art...).
    const std::vector<library::AssetProblem>& problems() const;

    bool has(std::string_view name) const;
    std::vector<std::string> symbolNames() const;  // sorted
    const library::SymbolDef* definition(std::string_view name) const;

    // The symbol's timeline (built once); an empty one-frame timeline for an unknown name.
    std::shared_ptr<const TimelineDef> timeline(std::string_view name);
    // A new object of the symbol: its linked class, or a MovieClip. nullptr for an unknown name.
    std::shared_ptr<DisplayObject> create(std::string_view name);
    template <class T>
    std::shared_ptr<T> createAs(std::string_view name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }

    template <class T>
    void link(const std::string& name) {
        static_assert(std::is_base_of_v<DisplayObject, T>, "a linked class is a display object");
        linkFactory(name, [](std::shared_ptr<const TimelineDef> t) -> std::shared_ptr<DisplayObject> {
            if constexpr (std::is_constructible_v<T, std::shared_ptr<const TimelineDef>>) return std::make_shared<T>(std::move(t));
            else return std::make_shared<T>();
        });
    }
    void linkFactory(const std::string& name, LinkedFactory factory);
    bool isLinked(std::string_view name) const;

    // Adds the instances of the symbol's frame 1 to `target` (for linked Sprite classes).
    void populate(Sprite& target, std::string_view name);

    // Art, loaded once per file and shared; nullptr with `error` set when it cannot be had.
    std::shared_ptr<library::SvgPicture> svgPicture(const std::string& file, const std::string& id, std::string& error);
    std::shared_ptr<BitmapData> image(const std::string& file, std::string& error);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace rt
