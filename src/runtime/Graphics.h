#pragma once
// Vector drawing by code, in the manner of the classic Graphics object: fills, gradients, strokes
// and paths, replayed by the renderer. Colours are 0xRRGGBB with a separate alpha 0..1.
// Fills use the even-odd rule; a fill is closed and painted at endFill(), at the next
// beginFill/beginGradientFill, or at the end of the commands. Strokes use the line style in force
// when each segment was drawn; lineStyle() with no thickness ends stroking.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {

struct GradientStop {
    std::uint32_t rgb = 0;
    double alpha = 1;
    double offset = 0;  // 0..1 along the gradient
};

// A drawing that is one opaque filled rectangle and nothing else.
struct SolidRectangle {
    Rectangle area;
    std::uint32_t rgb = 0;
};

struct Gradient {
    enum class Type { Linear, Radial };
    Type type = Type::Linear;
    std::vector<GradientStop> stops;
    // Maps the unit gradient square (-819.2..819.2) into local space: a linear gradient runs
    // along its x axis, a radial one has its centre at the origin and radius 819.2. See
    // Matrix::createGradientBox.
    Matrix matrix;

    // A linear gradient from `from` (offset 0) to `to` (offset 1).
    static Gradient linear(std::vector<GradientStop> stops, Point from, Point to);
    // A radial gradient from `centre` (offset 0) out to `radius` (offset 1).
    static Gradient radial(std::vector<GradientStop> stops, Point centre, double radius);
};

class Graphics {
public:
    // `onChange` runs after every change (the owner invalidates its pictures with it).
    explicit Graphics(std::function<void()> onChange = {});

    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void beginGradientFill(const Gradient& gradient);
    void endFill();
    // Thickness in points (0 draws a hairline of one device pixel), round caps and joins.
    void lineStyle(double thickness, std::uint32_t rgb = 0, double alpha = 1);
    void lineStyle();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve through control (cx, cy) to anchor (ax, ay).
    void curveTo(double cx, double cy, double ax, double ay);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
    // Closes the current sub-path back to its start (for strokes; fills close on their own).
    void closePath();
    void drawRect(double x, double y, double w, double h);
    // Corner ellipse of ellipseWidth x ellipseHeight (height defaults to the width).
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       std::optional<double> ellipseHeight = std::nullopt);
    void drawCircle(double x, double y, double radius);
    // The ellipse inscribed in the box (x, y, w, h).
    void drawEllipse(double x, double y, double w, double h);

    bool empty() const { return commands_.empty(); }
    int commandCount() const { return static_cast<int>(commands_.size()); }
    // Relative price of draw(): a command each, but one for a drawing of nothing but plain
    // coloured rectangles (filling them is as quick as copying a picture of them).
    int drawingCost() const;
    // Bounds of what is drawn (strokes included), local coordinates; nullopt when nothing.
    std::optional<Rectangle> bounds() const;
    // The rectangle when the whole drawing is one opaque filled rectangle (a mask that only cuts
    // a window, a dimmer: the renderer clips to it or fills it faded instead of using a group).
    std::optional<SolidRectangle> solidRectangle() const;
    // Whether the local point lies on a fill or a stroke.
    bool hitTest(Point local) const;
    // Replays the drawing on `cr` (its matrix maps local coordinates to the target).
    void draw(cairo_t* cr) const;

private:
    enum class Op { BeginFill, BeginGradient, EndFill, LineStyle, NoLine, MoveTo, LineTo, CurveTo,
                    CubicTo, Close, Rect, RoundRect, Ellipse };
    struct Command {
        Op op;
        double v[6] = {0, 0, 0, 0, 0, 0};
        std::uint32_t rgb = 0;
        double alpha = 1;
        int gradient = -1;  // index into gradients_
    };
    void add(Command c);
    // Walks the commands, calling back for each fill and each stroke with its path built on cr.
    void replay(cairo_t* cr, const std::function<void(const Command* fill)>& onFill,
                const std::function<void(const Command& line)>& onStroke) const;

    std::vector<Command> commands_;
    std::vector<Gradient> gradients_;
    std::function<void()> onChange_;
    mutable std::optional<std::optional<Rectangle>> boundsCache_;
};

}  // namespace rt
