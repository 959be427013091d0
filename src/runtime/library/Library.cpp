/*
 * Turns symbol definitions read from YAML files into timelines and display objects. Loading fills
 * the definitions; a timeline is built from its definition on first request and cached, and each
 * placement in it becomes a factory that makes a new object per call. Art is loaded while a
 * timeline is built, so missing files show up then, but nested symbols are created only when their
 * factory runs. Library itself is a thin front: definitions, caches, linked factories and the
 * problem list live in one State, which the factories refer to weakly.
 */
#include "runtime/library/Library.h"

#include <algorithm>
#include <map>

#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/TextField.h"
#include "runtime/library/LibraryFileReader.h"
#include "runtime/library/SvgArt.h"

namespace rt {

using library::AssetProblem;
using library::SymbolDef;

namespace {

// Symbols that place themselves (directly or through others) would build for ever.
constexpr int kMaxNesting = 48;

// Paints the items in list order, so later ones cover earlier ones. Each item sets or clears the
// stroke first, so no line style carries over from the item before it.
void paintShape(Graphics& g, const library::ShapeDef& shape) {
    using library::FillDef;
    using library::ShapeItem;
    for (const ShapeItem& item : shape.items) {
        if (item.stroke) g.lineStyle(item.stroke->width, item.stroke->rgb, item.stroke->alpha);
        else g.lineStyle();
        if (item.fill.kind == FillDef::Kind::Solid) g.beginFill(item.fill.rgb, item.fill.alpha);
        else if (item.fill.kind == FillDef::Kind::Gradient) g.beginGradientFill(item.fill.gradient);
        const auto& n = item.numbers;
        switch (item.kind) {
            case ShapeItem::Kind::Rect: g.drawRect(n[0], n[1], n[2], n[3]); break;
            case ShapeItem::Kind::RoundRect: g.drawRoundRect(n[0], n[1], n[2], n[3], 2 * n[4]); break;
            case ShapeItem::Kind::Circle: g.drawCircle(n[0], n[1], n[2]); break;
            // The numbers are a centre and two radii, while the call takes a corner and a full
            // size: 50, 40, 20, 10 becomes drawEllipse(30, 30, 40, 20).
            case ShapeItem::Kind::Ellipse: g.drawEllipse(n[0] - n[2], n[1] - n[3], 2 * n[2], 2 * n[3]); break;
            case ShapeItem::Kind::Polygon:
                // The first point is read without a check, so a polygon must have at least one.
                g.moveTo(item.points[0].x, item.points[0].y);
                for (size_t i = 1; i < item.points.size(); ++i) g.lineTo(item.points[i].x, item.points[i].y);
                g.closePath();
                break;
            case ShapeItem::Kind::Path: library::drawPath(g, item.path); break;
        }
        if (item.fill.kind != FillDef::Kind::None) g.endFill();
    }
    g.lineStyle();
}

std::shared_ptr<DisplayObject> makeTextField(const library::TextDef& def) {
    auto field = std::make_shared<TextField>();
    // Must come before the text is set, because the default format applies to text given later.
    field->setDefaultTextFormat(TextFormat::of(def.format));
    field->setWidth(def.width);
    field->setHeight(def.height);
    field->setMultiline(def.multiline);
    field->setWordWrap(def.wordWrap);
    if (def.html) field->setHtmlText(def.text);
    else field->setText(def.text);
    // Any other value keeps the field's initial mode, None, and so the width and height given
    // above.
    if (def.autoSize == "left") field->setAutoSize(TextAutoSize::Left);
    else if (def.autoSize == "center") field->setAutoSize(TextAutoSize::Center);
    else if (def.autoSize == "right") field->setAutoSize(TextAutoSize::Right);
    return field;
}

}  // namespace

// Held by shared_ptr so that symbol factories can keep a weak_ptr to it. Those factories sit in
// the cached timelines that State owns, so a strong pointer would form a cycle and State would not
// be freed. The maps with std::less<> can be searched by string_view without building a string.
struct Library::State : std::enable_shared_from_this<Library::State> {
    std::filesystem::path artFolder;
    std::map<std::string, SymbolDef, std::less<>> defs;
    std::map<std::string, std::shared_ptr<const TimelineDef>, std::less<>> timelines;
    std::map<std::string, LinkedFactory, std::less<>> links;
    std::map<std::string, std::shared_ptr<library::SvgDocument>> svgDocuments;
    std::map<std::string, std::shared_ptr<library::SvgPicture>> svgPictures;
    std::map<std::string, std::shared_ptr<BitmapData>> images;
    std::vector<AssetProblem> problems;
    int nesting = 0;

    // A file read again replaces what it gave before.
    void addSymbols(const std::string& fileName, std::vector<SymbolDef> symbols) {
        // Old symbols of the file go first; otherwise reading it again would report each of them
        // as defined twice.
        std::erase_if(defs, [&](const auto& entry) { return entry.second.file == fileName; });
        // Cached timelines may come from definitions just removed. Clips that already hold one
        // keep it alive through their own shared_ptr.
        timelines.clear();
        for (auto& s : symbols) {
            auto it = defs.find(s.name);
            if (it != defs.end()) {
                // The first definition stays in force and the later one is dropped.
                problems.push_back({s.file, s.name, "", "is defined twice (first in " + it->second.file + ")", s.line});
                continue;
            }
            defs.emplace(s.name, std::move(s));
        }
    }

    // Does not return null: an unknown name gets one shared default timeline with a single frame
    // and no layers. A build adds its problems once, since later requests are answered from the
    // cache.
    std::shared_ptr<const TimelineDef> timeline(std::string_view name) {
        auto cached = timelines.find(name);
        if (cached != timelines.end()) return cached->second;
        auto def = defs.find(name);
        if (def == defs.end()) {
            static const auto empty = std::make_shared<const TimelineDef>();
            return empty;
        }
        auto built = std::make_shared<const TimelineDef>(build(def->second));
        timelines.emplace(std::string(name), built);
        return built;
    }

    // Returns null for an unknown name. `nesting` counts the create calls still running, because
    // making a clip can run factories that come back here. With 48 calls open, the next one
    // reports the symbol and returns an empty clip, which ends the recursion.
    std::shared_ptr<DisplayObject> create(std::string_view name) {
        if (!defs.count(name)) return nullptr;
        if (nesting >= kMaxNesting) {
            problems.push_back({defs.find(name)->second.file, std::string(name), "", "places itself (through its instances)", 0});
            return std::make_shared<MovieClip>();
        }
        ++nesting;
        auto t = timeline(name);
        auto link = links.find(name);
        // A linked factory takes over the making of the object and is handed the same timeline a
        // plain MovieClip would get.
        std::shared_ptr<DisplayObject> object = link != links.end() ? link->second(t) : std::make_shared<MovieClip>(t);
        --nesting;
        return object;
    }

    // Definitions give only the start of each keyframe; spans and identities are worked out here.
    // A sound timeline is not required for a result: a problem is recorded and the timeline is
    // returned all the same.
    TimelineDef build(const SymbolDef& def) {
        TimelineDef timeline;
        timeline.totalFrames = def.frames;
        timeline.labels = def.labels;
        timeline.actions = def.actions;
        int identity = 0;
        for (const auto& layerDef : def.layers) {
            Layer layer;
            layer.name = layerDef.name;
            for (size_t i = 0; i < layerDef.keys.size(); ++i) {
                const auto& k = layerDef.keys[i];
                Keyframe key;
                key.start = k.start;
                // A keyframe lasts until the next one starts, and the last runs to the end of the
                // clip. Keys at 1, 10 and 20 in 30 frames get spans 9, 10 and 11.
                int end = i + 1 < layerDef.keys.size() ? layerDef.keys[i + 1].start : def.frames + 1;
                key.span = end - k.start;
                key.props = k.props;
                key.tween = k.tween;
                if (k.content) {
                    // Content starts a new object, hence a fresh identity. The counter runs on
                    // across layers, so no two instances in the timeline share a number by chance.
                    key.instance = Keyframe::Instance{factory(def, k, *k.content), k.name, ++identity};
                } else if (!k.empty && !layer.keyframes.empty() && layer.keyframes.back().instance) {
                    // Copying the whole instance keeps its identity, which tells the playhead to
                    // leave the object in place. After an empty keyframe there is nothing to copy,
                    // so the key stays empty.
                    key.instance = layer.keyframes.back().instance;  // the same object goes on
                }
                layer.keyframes.push_back(std::move(key));
            }
            timeline.layers.push_back(std::move(layer));
        }
        if (auto problem = timeline.problem()) problems.push_back({def.file, def.name, "", *problem, def.line});
        return timeline;
    }

    // Returns a closure that owns copies or shared pointers of what it needs, so it outlives the
    // definition it came from. Art is loaded now rather than in the closure, while `report` can
    // still name the keyframe.
    InstanceFactory factory(const SymbolDef& def, const library::KeyframeDef& k, const library::InstanceContent& content) {
        auto report = [&](const std::string& message) { problems.push_back({def.file, def.name, k.field, message, k.line}); };
        if (const auto* ref = std::get_if<library::SymbolRef>(&content)) {
            // The symbol is looked up by name when the factory runs, so it may be defined or
            // linked after this timeline is built. If State is gone or the name is unknown, the
            // caller gets an empty clip instead of null.
            std::weak_ptr<State> weak = weak_from_this();
            std::string name = ref->symbol;
            return [weak, name]() -> std::shared_ptr<DisplayObject> {
                auto state = weak.lock();
                auto object = state ? state->create(name) : nullptr;
                return object ? object : std::make_shared<MovieClip>();
            };
        }
        if (const auto* shape = std::get_if<library::ShapeDef>(&content)) {
            return [shape = *shape] {
                auto s = std::make_shared<Shape>();
                paintShape(s->graphics(), shape);
                return s;
            };
        }
        if (const auto* text = std::get_if<library::TextDef>(&content)) {
            return [text = *text] { return makeTextField(text); };
        }
        if (const auto* image = std::get_if<library::ImageDef>(&content)) {
            std::string error;
            auto data = loadImage(image->file, error);
            if (!data) report(error);
            // The pixel data is loaded once and shared by the bitmaps made here. A failed load
            // leaves an empty Shape in its place, so the instance still exists on the timeline.
            return [data]() -> std::shared_ptr<DisplayObject> {
                if (!data) return std::make_shared<Shape>();
                return std::make_shared<Bitmap>(data, true);
            };
        }
        const auto& svg = std::get<library::SvgDef>(content);
        std::string error;
        auto picture = svgPicture(svg.file, svg.id, error);
        if (!picture) {
            report(error);
            return [] { return std::make_shared<Shape>(); };
        }
        double w = picture->width(), h = picture->height();
        // One given side scales the other in proportion. For a 200 by 100 picture, width 50 gives
        // height 100 * 50 / 200 = 25. The missing side is computed before the given one is
        // overwritten, as it needs the natural size.
        if (svg.width && svg.height) w = *svg.width, h = *svg.height;
        else if (svg.width) h = h * *svg.width / w, w = *svg.width;
        else if (svg.height) w = w * *svg.height / h, h = *svg.height;
        return [picture, w, h] { return std::make_shared<library::SvgArt>(picture, w, h); };
    }

    // Keeps two caches: documents by file and pictures by file and id, so several ids from one
    // file share a single parse. `error` is written only when the result is null.
    std::shared_ptr<library::SvgPicture> svgPicture(const std::string& file, const std::string& id, std::string& error) {
        std::string key = file + "#" + id;
        if (auto it = svgPictures.find(key); it != svgPictures.end()) return it->second;
        // This inserts a null entry when the file is new, so the failure paths below erase it.
        // `doc` refers into the map and must not be used after that.
        auto& doc = svgDocuments[file];
        if (!doc) {
            std::filesystem::path path = artFolder / file;
            if (!std::filesystem::is_regular_file(path)) {
                error = "art file " + file + " does not exist in the art folder";
                svgDocuments.erase(file);
                return nullptr;
            }
            std::string why;
            doc = library::SvgDocument::open(path, why);
            if (!doc) {
                error = "art file " + file + " is not readable SVG: " + why;
                svgDocuments.erase(file);
                return nullptr;
            }
        }
        std::string why;
        auto picture = library::SvgPicture::make(doc, id, why);
        if (!picture) {
            error = "art file " + file + " " + why;
            return nullptr;
        }
        svgPictures.emplace(key, picture);
        return picture;
    }

    // Failures are not cached, so a file that was missing or unreadable is tried again on the next
    // request.
    std::shared_ptr<BitmapData> loadImage(const std::string& file, std::string& error) {
        if (auto it = images.find(file); it != images.end()) return it->second;
        std::filesystem::path path = artFolder / file;
        if (!std::filesystem::is_regular_file(path)) {
            error = "art file " + file + " does not exist in the art folder";
            return nullptr;
        }
        auto data = BitmapData::fromPngFile(path);
        if (!data) {
            error = "art file " + file + " is not a readable PNG picture";
            return nullptr;
        }
        images.emplace(file, data);
        return data;
    }
};

Library::Library() : state_(std::make_shared<State>()) {}
Library::~Library() = default;

Library& Library::shared() {
    static Library library;
    return library;
}

bool Library::loadFolder(const std::filesystem::path& libraryFolder, const std::filesystem::path& artFolder) {
    setArtFolder(artFolder);
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; the code is tested after it.
    for (const auto& entry : std::filesystem::directory_iterator(libraryFolder, ec))
        if (entry.path().extension() == ".yaml") files.push_back(entry.path());
    if (ec) {
        state_->problems.push_back({libraryFolder.filename().string(), "", "", "the library folder cannot be read", 0});
        return false;
    }
    // Directory order is unspecified, and the first definition of a name wins, so sorting makes
    // the outcome the same on each run.
    std::sort(files.begin(), files.end());
    bool clean = true;
    // loadFile stands on the left of && so that the remaining files are still read after one has
    // failed.
    for (const auto& f : files) clean = loadFile(f) && clean;
    return clean;
}

bool Library::loadFile(const std::filesystem::path& file) {
    std::string fileName = file.filename().string();
    // Clears what an earlier read of this file reported, before the count is taken; removing
    // entries later would upset the comparison below.
    std::erase_if(state_->problems, [&](const AssetProblem& p) { return p.file == fileName; });
    size_t before = state_->problems.size();
    state_->addSymbols(fileName, library::readLibraryFile(file, state_->problems));
    // True means that reading and adding reported nothing new. Unknown symbols and missing art are
    // not looked for at this point.
    return state_->problems.size() == before;
}

void Library::setArtFolder(const std::filesystem::path& artFolder) { state_->artFolder = artFolder; }
const std::filesystem::path& Library::artFolder() const { return state_->artFolder; }
const std::vector<AssetProblem>& Library::problems() const { return state_->problems; }
bool Library::has(std::string_view name) const { return state_->defs.count(name) > 0; }

std::vector<std::string> Library::symbolNames() const {
    std::vector<std::string> names;
    for (const auto& [name, def] : state_->defs) names.push_back(name);
    return names;
}

// The pointer refers into the map and is valid until the file that defined the symbol is loaded
// again.
const SymbolDef* Library::definition(std::string_view name) const {
    auto it = state_->defs.find(name);
    return it == state_->defs.end() ? nullptr : &it->second;
}

std::shared_ptr<const TimelineDef> Library::timeline(std::string_view name) { return state_->timeline(name); }
std::shared_ptr<DisplayObject> Library::create(std::string_view name) { return state_->create(name); }

// Links are consulted at each create, so a new one replaces the old for later objects and needs no
// timeline rebuilt. Objects that already exist are unaffected.
void Library::linkFactory(const std::string& name, LinkedFactory factory) { state_->links[name] = std::move(factory); }
bool Library::isLinked(std::string_view name) const { return state_->links.count(name) > 0; }

// Adds the first frame's instances to `target` as ordinary children, without a timeline to drive
// them: later keyframes and tweens are ignored. Layers run from back to front, so adding in that
// order gives the right stacking. An unknown name adds nothing.
void Library::populate(Sprite& target, std::string_view name) {
    auto t = timeline(name);
    for (const auto& layer : t->layers) {
        for (const auto& key : layer.keyframes) {
            if (key.start != 1 || !key.instance) continue;
            auto child = key.instance->factory();
            child->setName(key.instance->name);
            child->setX(key.props.x);
            child->setY(key.props.y);
            child->setScaleX(key.props.scaleX);
            child->setScaleY(key.props.scaleY);
            child->setRotation(key.props.rotation);
            if (key.props.color) child->setColorTransform(*key.props.color);
            // Set after the colour, because a colour transform has an alpha of its own and the
            // instance's alpha is the one that must hold.
            child->setAlpha(key.props.alpha);
            child->setVisible(key.props.visible);
            target.addChild(child);
        }
    }
}

std::shared_ptr<library::SvgPicture> Library::svgPicture(const std::string& file, const std::string& id, std::string& error) {
    return state_->svgPicture(file, id, error);
}

std::shared_ptr<BitmapData> Library::image(const std::string& file, std::string& error) { return state_->loadImage(file, error); }

}  // namespace rt
