/*
 * Turns one YAML file into symbol definitions, checking shape and ranges as it reads. Control runs
 * downward: readLibraryFile walks the root mapping, readSymbol takes each entry apart, and the
 * smaller readers handle layers, keyframes, contents, properties and actions. A bad value leaves
 * by exception from whatever depth it is found at and is caught once per symbol, so a broken
 * symbol costs one problem entry and its neighbours still load. The readers share no mutable
 * state; what must carry over is passed in, namely the symbol's frame count and the previous
 * keyframe of a layer.
 */
#include "runtime/library/LibraryFileReader.h"

#include <algorithm>
#include <cmath>

#include "runtime/library/YamlField.h"

namespace rt::library {

namespace {

// The keys a placed instance may have, both as a child and as a keyframe. readContent and
// readProps do the reading, so a key added there must also be listed here or it is rejected as
// unknown before it has any effect.
const std::vector<std::string_view> kInstanceKeys = {
    "name", "symbol", "shape", "text", "image", "svg", "x", "y", "scale", "scaleX", "scaleY", "rotation",
    "alpha", "visible", "tint", "brightness"};

Point readPoint(const YamlField& f) {
    f.expectSequence();
    if (f.size() != 2) f.fail("expected a point [x, y]");
    return {f.at(0).number(), f.at(1).number()};
}

// The length must match exactly: extra numbers are refused just as missing ones are. `form` is
// only the wording of the message, so it has to agree with `count`.
std::vector<double> readNumbers(const YamlField& f, size_t count, const char* form) {
    f.expectSequence();
    if (f.size() != count) f.fail(std::string("expected ") + form);
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i) out.push_back(f.at(i).number());
    return out;
}

std::vector<GradientStop> readStops(const YamlField& f) {
    f.expectSequence();
    if (f.size() < 2) f.fail("a gradient needs at least two stops");
    std::vector<GradientStop> stops;
    for (size_t i = 0; i < f.size(); ++i) {
        YamlField s = f.at(i);
        s.expectSequence();
        if (s.size() != 2 && s.size() != 3) s.fail("expected a stop [offset, \"#rrggbb\"] or [offset, \"#rrggbb\", alpha]");
        // The file puts the offset first, but GradientStop takes it last, so the indexes are out
        // of order on purpose: [0.5, "#ff0000"] becomes colour ff0000, alpha 1, offset 0.5.
        GradientStop stop{s.at(1).color(), s.size() == 3 ? s.at(2).number() : 1.0, s.at(0).number()};
        if (stop.offset < 0 || stop.offset > 1) s.at(0).fail("a stop offset lies between 0 and 1");
        stops.push_back(stop);
    }
    return stops;
}

FillDef readFill(const YamlField& f) {
    FillDef fill;
    // An unquoted #rrggbb is a comment to YAML and leaves a null value, so null is handled as a
    // colour here and not as a mapping.
    if (f.isScalar() || f.node().IsNull()) {
        // The word none gives the default FillDef, which readShapeItem counts as having no fill.
        if (f.isScalar() && f.text() == "none") return fill;
        fill.kind = FillDef::Kind::Solid;
        fill.rgb = f.color();
        return fill;
    }
    f.allowKeys({"color", "alpha", "linear", "radial", "stops"});
    // A colour is looked for first and settles the fill; the gradient keys are reached only
    // without one.
    if (f.has("color")) {
        fill.kind = FillDef::Kind::Solid;
        fill.rgb = f["color"].color();
        fill.alpha = f.number("alpha", 1);
        return fill;
    }
    fill.kind = FillDef::Kind::Gradient;
    if (f.has("linear")) {
        YamlField g = f["linear"];
        g.allowKeys({"from", "to"});
        // The stops are a key of the fill itself, beside linear or radial, while the geometry is
        // nested inside that key: {linear: {from: [0, 0], to: [0, 100]}, stops: [...]}.
        fill.gradient = Gradient::linear(readStops(f["stops"]), readPoint(g["from"]), readPoint(g["to"]));
    } else if (f.has("radial")) {
        YamlField g = f["radial"];
        g.allowKeys({"center", "radius"});
        double radius = g["radius"].number();
        if (radius <= 0) g["radius"].fail("a radius is more than 0");
        fill.gradient = Gradient::radial(readStops(f["stops"]), readPoint(g["center"]), radius);
    } else {
        f.fail("a fill is a colour, {color, alpha}, or a gradient with linear or radial");
    }
    return fill;
}

StrokeDef readStroke(const YamlField& f) {
    f.allowKeys({"color", "width", "alpha"});
    StrokeDef s;
    s.rgb = f["color"].color();
    s.width = f.number("width", 1);
    s.alpha = f.number("alpha", 1);
    // The default width is 1, so a negative one can only come from the file and f["width"] is
    // there to report on. A width of 0 is accepted.
    if (s.width < 0) f["width"].fail("a stroke width is 0 or more");
    return s;
}

ShapeItem readShapeItem(const YamlField& f) {
    f.allowKeys({"rect", "roundRect", "circle", "ellipse", "polygon", "path", "fill", "stroke"});
    struct NumberOutline {
        const char* key;
        ShapeItem::Kind kind;
        size_t count;
        const char* form;
    };
    // Outlines that are plain number lists differ only in length and meaning, so one loop reads
    // them all. Polygon and path need their own parsing and follow separately.
    static constexpr NumberOutline kOutlines[] = {
        {"rect", ShapeItem::Kind::Rect, 4, "[x, y, width, height]"},
        {"roundRect", ShapeItem::Kind::RoundRect, 5, "[x, y, width, height, corner radius]"},
        {"circle", ShapeItem::Kind::Circle, 3, "[centre x, centre y, radius]"},
        {"ellipse", ShapeItem::Kind::Ellipse, 4, "[centre x, centre y, radius x, radius y]"},
    };
    ShapeItem item;
    // Counts the outlines found instead of stopping at the first, because each later one
    // overwrites item.kind. An item with both rect and circle reaches 2, an item with only a fill
    // stays at 0, and both fail the check for exactly 1.
    int outlines = 0;
    for (const auto& o : kOutlines) {
        if (!f.has(o.key)) continue;
        item.kind = o.kind;
        item.numbers = readNumbers(f[o.key], o.count, o.form);
        ++outlines;
    }
    if (f.has("polygon")) {
        item.kind = ShapeItem::Kind::Polygon;
        YamlField p = f["polygon"];
        p.expectSequence();
        if (p.size() < 3) p.fail("a polygon needs at least three points");
        for (size_t i = 0; i < p.size(); ++i) item.points.push_back(readPoint(p.at(i)));
        ++outlines;
    }
    if (f.has("path")) {
        item.kind = ShapeItem::Kind::Path;
        // parsePathData reports bad path data through its error text, so it must be tested before
        // the segments are taken; the failure is then tied to the path field.
        ParsedPath parsed = parsePathData(f["path"].text());
        if (!parsed.error.empty()) f["path"].fail(parsed.error);
        item.path = std::move(parsed.segments);
        ++outlines;
    }
    if (outlines != 1) f.fail("a shape item has exactly one of rect, roundRect, circle, ellipse, polygon, path");
    if (f.has("fill")) item.fill = readFill(f["fill"]);
    if (f.has("stroke")) item.stroke = readStroke(f["stroke"]);
    // Checked after both are read, since "fill: none" counts as no fill: it is accepted together
    // with a stroke and refused alone.
    if (item.fill.kind == FillDef::Kind::None && !item.stroke) f.fail("a shape item needs a fill or a stroke");
    return item;
}

ShapeDef readShape(const YamlField& f) {
    ShapeDef shape;
    // A sequence gives several items, kept in file order; a lone mapping is shorthand for a shape
    // of one item. An empty sequence is refused.
    if (f.isSequence()) {
        if (f.size() == 0) f.fail("a shape needs at least one item");
        for (size_t i = 0; i < f.size(); ++i) shape.items.push_back(readShapeItem(f.at(i)));
    } else {
        shape.items.push_back(readShapeItem(f));
    }
    return shape;
}

TextDef readText(const YamlField& f) {
    f.allowKeys({"text", "html", "font", "size", "color", "bold", "align", "width", "height", "multiline", "wordWrap",
                 "autoSize"});
    TextDef t;
    // Tested before reading, because both keys end up in the same t.text and only the html flag
    // tells them apart. With neither key the field starts out empty.
    if (f.has("text") && f.has("html")) f.fail("a text field has either text or html, not both");
    if (f.has("html")) {
        t.text = f["html"].text();
        t.html = true;
    } else {
        t.text = f.text("text", "");
    }
    t.format.face = f.text("font", kDefaultFontFace);
    // Size, colour and alignment are assigned only when given, so otherwise the defaults of the
    // format stay in force.
    if (f.has("size")) {
        t.format.size = f["size"].integer();
        if (t.format.size < 1) f["size"].fail("a font size is at least 1");
    }
    if (f.has("color")) t.format.color = f["color"].color();
    t.format.bold = f.boolean("bold", false);
    if (f.has("align")) {
        auto a = alignFromName(f["align"].text());
        if (!a) f["align"].fail("expected left, center, right or justify");
        t.format.align = *a;
    }
    t.width = f.number("width", t.width);
    t.height = f.number("height", t.height);
    if (t.width <= 0) f["width"].fail("a width is more than 0");
    if (t.height <= 0) f["height"].fail("a height is more than 0");
    t.multiline = f.boolean("multiline", false);
    t.wordWrap = f.boolean("wordWrap", false);
    if (f.has("autoSize")) {
        std::string mode = f["autoSize"].text();
        if (mode != "none" && mode != "left" && mode != "center" && mode != "right")
            f["autoSize"].fail("expected none, left, center or right");
        // The mode none is valid but leaves t.autoSize as it was, the same as leaving the key out.
        if (mode != "none") t.autoSize = mode;
    }
    return t;
}

ImageDef readImage(const YamlField& f) {
    if (f.isScalar()) return {f.text()};
    f.allowKeys({"file"});
    return {f["file"].text()};
}

SvgDef readSvg(const YamlField& f) {
    if (f.isScalar()) return {f.text(), "", std::nullopt, std::nullopt};
    f.allowKeys({"file", "id", "width", "height"});
    SvgDef s{f["file"].text(), f.text("id", ""), std::nullopt, std::nullopt};
    // The id may be written as a fragment: "#door" and "door" name the same element. Only one
    // leading # is removed.
    if (!s.id.empty() && s.id.front() == '#') s.id.erase(0, 1);
    if (f.has("width")) s.width = f["width"].number();
    if (f.has("height")) s.height = f["height"].number();
    // Width and height are each optional, so the range test applies only to those present. The
    // failure names the whole picture entry, as either may be at fault.
    if ((s.width && *s.width <= 0) || (s.height && *s.height <= 0)) f.fail("a picture's width and height are more than 0");
    return s;
}

// Reads the content key (symbol, shape, text, image, svg) of an instance, if there is one.
std::optional<InstanceContent> readContent(const YamlField& f) {
    std::optional<InstanceContent> content;
    // Later keys would silently replace earlier content, hence the count. Finding none is no error
    // here: a keyframe may be empty or continue an instance, while readChild refuses it.
    int kinds = 0;
    if (f.has("symbol")) content = SymbolRef{f["symbol"].text()}, ++kinds;
    if (f.has("shape")) content = readShape(f["shape"]), ++kinds;
    if (f.has("text")) content = readText(f["text"]), ++kinds;
    if (f.has("image")) content = readImage(f["image"]), ++kinds;
    if (f.has("svg")) content = readSvg(f["svg"]), ++kinds;
    if (kinds > 1) f.fail("an instance places one of symbol, shape, text, image, svg");
    return content;
}

// Properties a keyframe gives; those it leaves out come from `base` (the previous keyframe of
// the same instance, or the defaults).
InstanceProps readProps(const YamlField& f, InstanceProps p) {
    p.x = f.number("x", p.x);
    p.y = f.number("y", p.y);
    // The common scale has to come before the single axes so that they can override it: {scale: 2,
    // scaleY: 3} gives 2 across and 3 down. It also replaces both inherited scales.
    if (f.has("scale")) p.scaleX = p.scaleY = f["scale"].number();
    p.scaleX = f.number("scaleX", p.scaleX);
    p.scaleY = f.number("scaleY", p.scaleY);
    p.rotation = f.number("rotation", p.rotation);
    p.alpha = f.number("alpha", p.alpha);
    // The base value was checked when its own keyframe was read, so an alpha out of range was
    // given by this one.
    if (p.alpha < 0 || p.alpha > 1) f["alpha"].fail("alpha lies between 0 and 1");
    p.visible = f.boolean("visible", p.visible);
    // Both keys write p.color, so one would be lost. Across keyframes there is no conflict: a
    // brightness replaces an inherited tint entirely, and with neither key the inherited colour
    // stays.
    if (f.has("tint") && f.has("brightness")) f.fail("an instance has a tint or a brightness, not both");
    if (f.has("tint")) {
        YamlField t = f["tint"];
        t.allowKeys({"color", "amount"});
        double amount = t.number("amount", 1);
        if (amount < 0 || amount > 1) t["amount"].fail("a tint amount lies between 0 and 1");
        p.color = ColorTransform::tint(t["color"].color(), amount);
    }
    if (f.has("brightness")) {
        double b = f["brightness"].number();
        if (b < -1 || b > 1) f["brightness"].fail("brightness lies between -1 and 1");
        p.color = ColorTransform::brightness(b);
    }
    return p;
}

std::optional<Tween> readTween(const YamlField& f) {
    if (!f.has("tween")) return std::nullopt;
    YamlField t = f["tween"];
    bool on = true;
    // The boolean is tried first because a number does not decode as one: "tween: true" is a tween
    // with ease 0, "tween: false" is none, and "tween: 0" falls through to the number and is a
    // linear tween.
    if (t.isScalar() && YAML::convert<bool>::decode(t.node(), on)) {
        if (!on) return std::nullopt;
        return Tween{};
    }
    double ease = t.number();
    if (ease < -100 || ease > 100) t.fail("an ease lies between -100 (in) and 100 (out)");
    return Tween{ease};
}

// Reads one keyframe, which does one of three things: places new content, empties the layer, or
// continues the instance of `previous`, which is null for the first keyframe of a layer.
KeyframeDef readKeyframe(const YamlField& f, const KeyframeDef* previous) {
    const auto& keys = kInstanceKeys;
    f.expectMap();
    for (const auto& entry : f.node()) {
        std::string key = entry.first.as<std::string>();
        // These three keys belong to keyframes only, so they are let through here and kept out of
        // the shared list; in a `children` entry they are refused.
        if (key == "frame" || key == "tween" || key == "empty") continue;
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            throw FieldError(f.path() + "." + key, entry.first.Mark().line + 1, "is not a known field here");
    }
    KeyframeDef k;
    k.line = f.line();
    k.field = f.path();
    k.start = f["frame"].integer();
    k.empty = f.boolean("empty", false);
    k.content = readContent(f);
    if (k.empty && (k.content || f.has("name"))) f.fail("an empty keyframe places nothing");
    // Without content and without `empty` the keyframe only changes properties. After {frame: 1,
    // symbol: Door, name: d, x: 10, y: 5}, the entry {frame: 8, x: 40} continues d at x 40 and y
    // 5, with k.content left unset.
    bool continues = !k.empty && !k.content;
    if (continues && (!previous || previous->empty)) f.fail("places nothing and has no instance before it to continue (give symbol, shape, text, image or svg)");
    // The name is copied from keyframe to keyframe, so a chain of continuing ones keeps the name
    // given where the content was placed. Repeating that same name is allowed.
    k.name = continues ? previous->name : f.text("name", "");
    if (continues && f.has("name") && f["name"].text() != previous->name) f["name"].fail("a continued instance keeps its name");
    // New content starts again from the defaults and inherits nothing, even when it shows the same
    // symbol as the keyframe before.
    k.props = readProps(f, continues ? previous->props : InstanceProps{});
    k.tween = readTween(f);
    return k;
}

LayerDef readLayer(const YamlField& f, int frames) {
    f.allowKeys({"name", "keys"});
    LayerDef layer;
    layer.name = f.text("name", "");
    YamlField keys = f["keys"];
    keys.expectSequence();
    for (size_t i = 0; i < keys.size(); ++i) {
        // The pointer into layer.keys holds only until the next push_back, which may move the
        // elements. readKeyframe copies what it needs from it and k is added afterwards.
        KeyframeDef k = readKeyframe(keys.at(i), layer.keys.empty() ? nullptr : &layer.keys.back());
        if (k.start < 1 || k.start > frames)
            keys.at(i)["frame"].fail("frame " + std::to_string(k.start) + " is outside 1.." + std::to_string(frames));
        // Starts must strictly rise, so two keyframes on one frame are refused as well. This also
        // makes the last element of layer.keys the one that a continuing keyframe follows.
        if (!layer.keys.empty() && k.start <= layer.keys.back().start)
            keys.at(i)["frame"].fail("keyframes are listed in frame order, each after the one before");
        layer.keys.push_back(std::move(k));
    }
    return layer;
}

// A `children` entry is a layer of its own holding one instance for every frame.
LayerDef readChild(const YamlField& f) {
    f.allowKeys(kInstanceKeys);
    KeyframeDef k;
    k.line = f.line();
    k.field = f.path();
    k.content = readContent(f);
    if (!k.content) f.fail("a child places one of symbol, shape, text, image, svg");
    k.name = f.text("name", "");
    // A child has no keyframe before it, so properties left out take the defaults.
    k.props = readProps(f, {});
    // Braced initialisers are evaluated from left to right, so the name is copied before k is
    // moved from. Keep this order.
    return LayerDef{k.name, {std::move(k)}};
}

// A frame action: a word acting on the clip itself ("stop"), or a one-key mapping whose value
// names the child or the frame ({stop: _in}, {gotoAndPlay: 2}, {hitArea: dummy}).
FrameAction readAction(const YamlField& f) {
    using K = FrameAction::Kind;
    // The spelling of each action in the files. The list in the message below is written out by
    // hand and must be kept in step with it.
    static const std::pair<std::string_view, K> kWords[] = {
        {"stop", K::Stop}, {"play", K::Play}, {"gotoAndPlay", K::GotoAndPlay}, {"gotoAndStop", K::GotoAndStop},
        {"hide", K::Hide}, {"show", K::Show}, {"hitArea", K::SetHitArea}, {"noPresses", K::NoPresses},
        {"noChildPresses", K::NoChildPresses}, {"removeFromParent", K::RemoveFromParent},
        {"cacheAsBitmap", K::CacheAsBitmap}, {"alpha", K::SetAlpha}};
    // Has no return after the loop: it depends on fail() leaving by exception.
    auto kindOf = [&](const std::string& word, const YamlField& at) {
        for (const auto& [w, k] : kWords)
            if (w == word) return k;
        at.fail("\"" + word + "\" is not a frame action (stop, play, gotoAndPlay, gotoAndStop, hide, show, hitArea, "
                "noPresses, noChildPresses, removeFromParent, cacheAsBitmap, alpha)");
    };
    FrameAction a;
    if (f.isScalar()) {
        a.kind = kindOf(f.text(), f);
        // These four mean nothing without a frame, label, child or number. The other words may
        // stand alone, and their empty target means the clip itself.
        if (a.kind == K::GotoAndPlay || a.kind == K::GotoAndStop || a.kind == K::SetHitArea || a.kind == K::SetAlpha)
            f.fail(f.text() + " needs a value, as {" + f.text() + ": ...}");
        return a;
    }
    f.expectMap();
    // "target" is always an option; "hide" is one only beside hitArea, and an action otherwise.
    const bool hitArea = f.has("hitArea");
    std::string word;
    // Finds the one key that is the action. In {hitArea: dummy, hide: false} `hide` is skipped as
    // an option, in either order, because hitArea was looked up beforehand; {hide: a, show: b}
    // fails at the second word.
    for (const auto& entry : f.node()) {
        std::string key = entry.first.as<std::string>();
        if (key == "target" || (hitArea && key == "hide")) continue;
        if (!word.empty()) f.fail("one frame action to an entry; found " + word + " and " + key);
        word = key;
    }
    if (word.empty())
        f.fail(f.has("target") ? "target only says which child; the entry also needs its frame action, as "
                                 "{gotoAndStop: 1, target: child}"
                               : "expected a frame action");
    a.kind = kindOf(word, f);
    YamlField value = f[word];
    switch (a.kind) {
        case K::GotoAndPlay:
        case K::GotoAndStop: {
            int frame = 0;
            // The number is tried first: {gotoAndPlay: 5} sets frame 5 and {gotoAndPlay: open}
            // sets the label. A label made of digits alone therefore cannot be reached this way,
            // even in quotes. Whether the frame or label exists is not checked here.
            if (YAML::convert<int>::decode(value.node(), frame)) a.frame = frame;
            else a.label = value.text();
            a.target = f.text("target", "");
            break;
        }
        case K::SetAlpha:
            a.value = value.number();
            if (a.value < 0 || a.value > 1) value.fail("alpha lies between 0 and 1");
            a.target = f.text("target", "");
            break;
        case K::SetHitArea:
            a.target = value.text();
            // A hit area is hidden unless the file says "hide: false", the opposite of the default
            // in FrameAction.
            a.hide = f.boolean("hide", true);
            break;
        default:
            // For the remaining actions the value is the child acted on, as in {stop: _in}.
            a.target = value.text();
    }
    // Only gotos and alpha use their value for something else and so need a separate target;
    // elsewhere it would be a second name for the child.
    if ((a.kind != K::GotoAndPlay && a.kind != K::GotoAndStop && a.kind != K::SetAlpha) && f.has("target"))
        f["target"].fail("the value of " + word + " names its child already");
    return a;
}

SymbolDef readSymbol(const std::string& name, const YamlField& f, const std::string& file) {
    f.allowKeys({"frames", "labels", "children", "layers", "actions"});
    SymbolDef s;
    s.name = name;
    s.file = file;
    s.line = f.line();
    // The frame count is read before everything else because labels, keyframes and actions are
    // checked against it. A symbol without one has a single frame.
    s.frames = f.has("frames") ? f["frames"].integer() : 1;
    if (s.frames < 1) f["frames"].fail("a symbol has at least 1 frame");
    if (f.has("labels")) {
        YamlField labels = f["labels"];
        labels.expectMap();
        for (const auto& entry : labels.node()) {
            std::string label = entry.first.as<std::string>();
            int frame = labels[label].integer();
            if (frame < 1 || frame > s.frames) labels[label].fail("frame " + std::to_string(frame) + " is outside 1.." + std::to_string(s.frames));
            // Labels are stored by frame, so a second label on one frame would replace the first;
            // it is refused instead.
            if (s.labels.count(frame)) labels[label].fail("frame " + std::to_string(frame) + " already has the label " + s.labels[frame]);
            s.labels[frame] = label;
        }
    }
    if (f.has("children")) {
        // Children go into s.layers ahead of the listed layers, whichever key the file has first.
        // List order is stacking order in a timeline, so swapping these two blocks would change
        // what covers what.
        YamlField children = f["children"];
        children.expectSequence();
        for (size_t i = 0; i < children.size(); ++i) s.layers.push_back(readChild(children.at(i)));
    }
    if (f.has("layers")) {
        YamlField layers = f["layers"];
        layers.expectSequence();
        for (size_t i = 0; i < layers.size(); ++i) s.layers.push_back(readLayer(layers.at(i), s.frames));
    }
    if (f.has("actions")) {
        YamlField actions = f["actions"];
        actions.expectMap();
        for (const auto& entry : actions.node()) {
            std::string key = entry.first.as<std::string>();
            YamlField list = actions[key];
            int frame = 0;
            // The key is decoded as a number here but looked up by its text above. A key that is
            // no number, or outside the symbol's frames, is reported at the position of its
            // actions.
            if (!YAML::convert<int>::decode(entry.first, frame) || frame < 1 || frame > s.frames)
                list.fail("actions are keyed by a frame number within 1.." + std::to_string(s.frames));
            std::vector<FrameAction>& out = s.actions[frame];
            // A single action may be written without a list. In a list the order is kept, which
            // matters because the actions of a frame run in order.
            if (list.isSequence()) {
                for (size_t i = 0; i < list.size(); ++i) out.push_back(readAction(list.at(i)));
            } else {
                out.push_back(readAction(list));
            }
        }
    }
    return s;
}

}  // namespace

// Returns the symbols that could be read and appends to `problems`, leaving the entries already
// there. No symbols and no new problem means an empty file or mapping.
std::vector<SymbolDef> readLibraryFile(const std::filesystem::path& file, std::vector<AssetProblem>& problems) {
    std::string fileName = file.filename().string();
    YAML::Node root;
    try {
        root = YAML::LoadFile(file.string());
    } catch (const YAML::BadFile&) {
        problems.push_back({fileName, "", "", "cannot be read", 0});
        return {};
    } catch (const YAML::Exception& e) {
        // A mark without a position has a negative line, which becomes 0, the value for an unknown
        // line; a real one is moved from counting at 0 to counting at 1.
        problems.push_back({fileName, "", "", "is not valid YAML: " + e.msg, e.mark.line >= 0 ? e.mark.line + 1 : 0});
        return {};
    }
    if (root.IsNull()) return {};
    if (!root.IsMap()) {
        problems.push_back({fileName, "", "", "must be a mapping from symbol names to symbols", 1});
        return {};
    }
    std::vector<SymbolDef> symbols;
    for (const auto& entry : root) {
        std::string name = entry.first.Scalar();
        // The try block sits inside the loop so that a failure ends one symbol only. readSymbol
        // throws before push_back runs, so no half-read symbol is kept, and just the first problem
        // of a symbol is reported.
        try {
            symbols.push_back(readSymbol(name, YamlField(entry.second, ""), fileName));
        } catch (const FieldError& e) {
            problems.push_back({fileName, name, e.field, e.what(), e.line});
        } catch (const YAML::Exception& e) {
            problems.push_back({fileName, name, "", e.msg, e.mark.line >= 0 ? e.mark.line + 1 : 0});
        }
    }
    return symbols;
}

}  // namespace rt::library
