/*
 * Checks a loaded Library as a whole and gathers the findings in one report. It starts from the
 * problems that loading left, examines placements and frame actions symbol by symbol, searches for
 * placement loops, and last builds the timelines, which adds the Library's own findings.
 * Definitions are only read, but the timelines built stay cached in the Library and its problem
 * list can grow. The free queries at the end tell what stands or happens on a frame, and the
 * action check relies on two of them.
 */
#include "runtime/library/AssetChecker.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace rt::library {

namespace {

// The keyframe of a layer that covers `frame`, if it places something.
const KeyframeDef* instanceKeyAt(const LayerDef& layer, int frame) {
    // Keys must be in ascending order of start, since the last one that has begun wins. With keys
    // at 1 and 10, frame 9 gets the first and frame 10 the second.
    const KeyframeDef* covering = nullptr;
    for (const auto& k : layer.keys)
        if (k.start <= frame) covering = &k;
    return covering && !covering->empty ? covering : nullptr;
}

// The keyframe that started the instance a keyframe shows (continued keyframes carry no content).
const KeyframeDef* contentKey(const LayerDef& layer, const KeyframeDef* key) {
    // `key` is found by address, so it must point into this layer. With content at 1, a continued
    // key at 5 and an empty key at 10, the key at 5 leads back to the one at 1, and the key at 10
    // gives null.
    const KeyframeDef* start = nullptr;
    for (const auto& k : layer.keys) {
        if (k.content) start = &k;
        if (k.empty) start = nullptr;
        if (&k == key) break;
    }
    return start;
}

// Serves a single run: the report and the set of art files accumulate and are not reset.
class Checker {
public:
    explicit Checker(Library& library) : library_(library) {}

    CheckReport run() {
        report_.problems = library_.problems();
        for (const auto& name : library_.symbolNames()) {
            const SymbolDef& def = *library_.definition(name);
            ++report_.symbols;
            checkInstances(def);
            checkActions(def);
        }
        checkCycles();
        // Building every timeline reports missing art and unsound timelines.
        size_t known = library_.problems().size();
        for (const auto& name : library_.symbolNames()) library_.timeline(name);
        const auto& all = library_.problems();
        // Entries before `known` were copied at the start, including those of timelines built
        // before this check, so only the newer ones are added.
        report_.problems.insert(report_.problems.end(), all.begin() + static_cast<std::ptrdiff_t>(known), all.end());
        report_.artFiles = static_cast<int>(artFiles_.size());
        return report_;
    }

private:
    void problem(const SymbolDef& def, const std::string& field, int line, const std::string& message) {
        report_.problems.push_back({def.file, def.name, field, message, line});
    }

    void checkInstances(const SymbolDef& def) {
        for (const auto& layer : def.layers) {
            for (const auto& k : layer.keys) {
                // A continued keyframe shows an instance that was counted at the key that began
                // it.
                if (!k.content) continue;
                ++report_.instances;
                if (const auto* ref = std::get_if<SymbolRef>(&*k.content)) {
                    if (!library_.has(ref->symbol)) problem(def, k.field + ".symbol", k.line, "places unknown symbol " + ref->symbol);
                } else if (const auto* svg = std::get_if<SvgDef>(&*k.content)) {
                    // Being a set, it counts a file once however often it is placed.
                    artFiles_.insert(svg->file);
                } else if (const auto* image = std::get_if<ImageDef>(&*k.content)) {
                    artFiles_.insert(image->file);
                }
            }
        }
    }

    void checkActions(const SymbolDef& def) {
        using K = FrameAction::Kind;
        for (const auto& [frame, list] : def.actions) {
            std::string field = "actions." + std::to_string(frame);
            auto names = instanceNamesOnFrame(def, frame);
            for (const auto& a : list) {
                ++report_.actions;
                if (!a.target.empty() && std::find(names.begin(), names.end(), a.target) == names.end()) {
                    problem(def, field, def.line, "names child " + a.target + ", which is not on frame " + std::to_string(frame));
                    // Without the child on this frame there is no clip to look up a goto in, so
                    // the later checks are skipped.
                    continue;
                }
                if (a.kind != K::GotoAndPlay && a.kind != K::GotoAndStop) continue;
                // The clip the goto moves: the symbol itself, or the symbol of the named child.
                const SymbolDef* moved = &def;
                if (!a.target.empty()) {
                    std::string symbol = symbolOfInstance(def, frame, a.target);
                    // A leaf such as a shape gives an empty symbol name, and an unknown symbol
                    // gives no definition; both end in the message below, so `moved` is not null
                    // after this block.
                    moved = symbol.empty() ? nullptr : library_.definition(symbol);
                    if (!moved) {
                        problem(def, field, def.line, "sends child " + a.target + " to a frame, but it is not a clip");
                        continue;
                    }
                }
                if (!a.label.empty()) {
                    bool found = std::any_of(moved->labels.begin(), moved->labels.end(), [&](const auto& l) { return l.second == a.label; });
                    if (!found) problem(def, field, def.line, "goes to label " + a.label + ", which " + moved->name + " does not have");
                } else if (a.frame < 1 || a.frame > moved->frames) {
                    problem(def, field, def.line,
                            "goes to frame " + std::to_string(a.frame) + " of " + moved->name + ", which has " + std::to_string(moved->frames));
                }
            }
        }
    }

    // Walks placements depth first, with `path` holding the symbols still open. If A places B and
    // B places A, the second arrival at A finds state 1 and reports "A > B > A". A finished symbol
    // is not walked again, so one placed in many others is expanded once.
    void checkCycles() {
        std::map<std::string, int> state;  // 1 visiting, 2 done
        std::function<bool(const std::string&, std::vector<std::string>&)> visit = [&](const std::string& name, std::vector<std::string>& path) {
            if (state[name] == 2) return false;
            if (state[name] == 1) {
                auto from = std::find(path.begin(), path.end(), name);
                std::string chain;
                for (auto it = from; it != path.end(); ++it) chain += *it + " > ";
                // State 1 is set only after the definition was found, so the pointer is not null
                // here.
                const SymbolDef& def = *library_.definition(name);
                problem(def, "", def.line, "places itself: " + chain + name);
                return true;
            }
            const SymbolDef* def = library_.definition(name);
            // An unknown symbol cannot close a loop, and checkInstances has already reported it.
            if (!def) return false;
            state[name] = 1;
            path.push_back(name);
            for (const auto& layer : def->layers)
                for (const auto& k : layer.keys)
                    if (k.content)
                        if (const auto* ref = std::get_if<SymbolRef>(&*k.content))
                            if (visit(ref->symbol, path)) break;
            path.pop_back();
            state[name] = 2;
            return false;
        };
        for (const auto& name : library_.symbolNames()) {
            std::vector<std::string> path;
            visit(name, path);
        }
    }

    Library& library_;
    CheckReport report_;
    std::set<std::string> artFiles_;
};

}  // namespace

CheckReport checkLibrary(Library& library) { return Checker(library).run(); }

std::vector<std::string> instanceNamesOnFrame(const SymbolDef& def, int frame) {
    std::vector<std::string> names;
    for (const auto& layer : def.layers)
        if (const auto* k = instanceKeyAt(layer, frame); k && !k->name.empty()) names.push_back(k->name);
    return names;
}

std::string symbolOfInstance(const SymbolDef& def, int frame, std::string_view name) {
    // The backmost layer with that name decides: if it holds a leaf, the result is empty even when
    // a later layer has a symbol of the same name.
    for (const auto& layer : def.layers) {
        const auto* k = instanceKeyAt(layer, frame);
        if (!k || k->name != name) continue;
        // A continued keyframe carries no content, so the symbol is read from the key that began
        // the instance.
        const auto* start = contentKey(layer, k);
        if (start && start->content)
            if (const auto* ref = std::get_if<SymbolRef>(&*start->content)) return ref->symbol;
        return "";
    }
    return "";
}

bool hasAction(const SymbolDef& def, int frame, FrameAction::Kind kind, std::string_view target) {
    auto it = def.actions.find(frame);
    if (it == def.actions.end()) return false;
    // Targets must match exactly: an empty one finds actions on the clip itself, not those on its
    // children.
    return std::any_of(it->second.begin(), it->second.end(), [&](const FrameAction& a) { return a.kind == kind && a.target == target; });
}

}  // namespace rt::library
