/*
 * Resolves slash-separated name patterns against a display tree and writes an object's own path
 * back out. parse() splits the text into names; find() and matchedDepth() then walk the children
 * recursively with the same matching rule, one name per level. find() stops at the first full
 * match, while matchedDepth() follows each matching branch to learn the deepest reach.
 */
#include "platform/ObjectPath.h"

#include "runtime/DisplayObjectContainer.h"

namespace platform {

namespace {

bool matches(const std::string& pattern, const rt::DisplayObject& object) {
    return pattern == "*" || pattern == object.name();
}

rt::DisplayObject* findFrom(const rt::DisplayObjectContainer& node, const std::vector<std::string>& names, std::size_t at,
                            const ObjectPath::Accept& accept) {
    for (const auto& child : node.children()) {
        if (!matches(names[at], *child)) continue;
        if (at + 1 == names.size()) {
            if (!accept || accept(*child)) return child.get();
            // A refused candidate only moves the search on to its next sibling; no name is left
            // for its children.
            continue;
        }
        if (auto* container = dynamic_cast<const rt::DisplayObjectContainer*>(child.get())) {
            // A dead end below one child falls through to the next, so of two children named popup
            // the second is still tried.
            if (rt::DisplayObject* found = findFrom(*container, names, at + 1, accept)) return found;
        }
    }
    return nullptr;
}

std::size_t depthFrom(const rt::DisplayObjectContainer& node, const std::vector<std::string>& names, std::size_t at) {
    std::size_t best = at;
    if (at == names.size()) return best;
    for (const auto& child : node.children()) {
        if (!matches(names[at], *child)) continue;
        best = std::max(best, at + 1);
        if (auto* container = dynamic_cast<const rt::DisplayObjectContainer*>(child.get())) {
            best = std::max(best, depthFrom(*container, names, at + 1));
        }
    }
    return best;
}

}  // namespace

std::optional<ObjectPath> ObjectPath::parse(const std::string& text) {
    if (text.size() < 2 || text[0] != '@') return std::nullopt;
    ObjectPath path;
    std::size_t start = 1;
    // The <= catches a trailing slash: "@a/" leaves start at 3, equal to the size, and the empty
    // name found there rejects the text.
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string name = text.substr(start, slash - start);
        if (name.empty()) return std::nullopt;
        path.names_.push_back(std::move(name));
        start = slash + 1;
    }
    return path;
}

rt::DisplayObject* ObjectPath::find(const rt::DisplayObjectContainer& root, const Accept& accept) const {
    return names_.empty() ? nullptr : findFrom(root, names_, 0, accept);
}

std::size_t ObjectPath::matchedDepth(const rt::DisplayObjectContainer& root) const { return depthFrom(root, names_, 0); }

std::string ObjectPath::text() const {
    std::string out = "@";
    out += joinedNames(names_.size());
    return out;
}

std::string ObjectPath::joinedNames(std::size_t n) const {
    std::string out;
    for (std::size_t i = 0; i < n && i < names_.size(); ++i) {
        if (i) out += '/';
        out += names_[i];
    }
    return out;
}

std::string pathOf(const rt::DisplayObject& object) {
    std::vector<const std::string*> names;
    // The root has no parent and is left out, as parse() takes the first name for a child of the
    // root.
    for (const rt::DisplayObject* o = &object; o->parent(); o = o->parent()) names.push_back(&o->name());
    std::string path = "@";
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (path.size() > 1) path += '/';
        path += **it;
    }
    return path;
}

}  // namespace platform
