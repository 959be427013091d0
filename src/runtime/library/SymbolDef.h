#pragma once
// What a library file says, read into plain values. The Library turns a SymbolDef into a
// TimelineDef whose instance factories build the leaves and the nested symbols.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/Graphics.h"
#include "runtime/Timeline.h"
#include "runtime/library/PathData.h"
#include "runtime/text/TextFormat.h"

namespace rt::library {

struct FillDef {
    enum class Kind { None, Solid, Gradient };
    Kind kind = Kind::None;
    std::uint32_t rgb = 0;
    double alpha = 1;
    Gradient gradient;
};

struct StrokeDef {
    double width = 1;
    std::uint32_t rgb = 0;
    double alpha = 1;
};

// One outline of a shape leaf with its paint.
struct ShapeItem {
    enum class Kind { Rect, RoundRect, Circle, Ellipse, Polygon, Path };
    Kind kind = Kind::Rect;
    std::vector<double> numbers;  // rect x y w h, roundRect x y w h radius, circle cx cy r, ellipse cx cy rx ry
    std::vector<Point> points;    // polygon
    std::vector<PathSegment> path;  // from SVG path data
    FillDef fill;
    std::optional<StrokeDef> stroke;
};

struct ShapeDef {
    std::vector<ShapeItem> items;
};

struct TextDef {
    CharFormat format;
    double width = 100;
    double height = 30;
    bool multiline = false;
    bool wordWrap = false;
    std::optional<std::string> autoSize;  // "left", "center", "right"
    std::string text;
    bool html = false;  // text is markup
};

struct ImageDef {
    std::string file;  // within the art folder
};

struct SvgDef {
    std::string file;  // within the art folder
    std::string id;    // element id without "#"; empty for the whole picture
    std::optional<double> width, height;
};

struct SymbolRef {
    std::string symbol;
};

using InstanceContent = std::variant<SymbolRef, ShapeDef, TextDef, ImageDef, SvgDef>;

struct KeyframeDef {
    int start = 1;
    int line = 0;
    std::string field;                       // where it was read, for later problems
    std::optional<InstanceContent> content;  // set: a new instance starts here
    bool empty = false;                      // no instance from here
    std::string name;
    InstanceProps props;
    std::optional<Tween> tween;
};

struct LayerDef {
    std::string name;
    std::vector<KeyframeDef> keys;
};

struct SymbolDef {
    std::string name;
    std::string file;
    int line = 0;
    int frames = 1;
    std::map<int, std::string> labels;
    std::vector<LayerDef> layers;  // back to front, `children` first
    std::map<int, std::vector<FrameAction>> actions;
};

}  // namespace rt::library
