/*
 * Records drawing calls as a list of commands and turns them into Cairo paths only when a result
 * is wanted. Painting, measuring and hit testing share one walk, replay(), which builds each path
 * and hands it to a callback that paints it, takes its extents or tests a point. Gradients sit in
 * a list of their own, and commands refer to them by index. A change to the commands drops the
 * cached bounds and then notifies the owner.
 */
#include "runtime/Graphics.h"

#include <algorithm>
#include <cmath>

#include "runtime/ScratchCairo.h"

namespace rt {

namespace {

constexpr double kKappa = 0.5522847498307936;  // cubic approximation of a quarter circle

void setSourceRgb(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, alpha);
}

// Four cubic quarters starting at the right end and going by the bottom first, since y points
// down. The path is closed so that a stroke has a join there instead of two caps.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    const double kx = rx * kKappa, ky = ry * kKappa;
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    cairo_close_path(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // Radii are cut to half a side so that opposite corners meet at most in the middle: a 20 wide
    // box with rx = 15 gets 10.
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    // Distance of the control points from the box's corner, not from the start of the curve: a
    // radius of 10 gives about 4.48.
    const double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    const double r = x + w, b = y + h;
    cairo_move_to(cr, x + rx, y);
    cairo_line_to(cr, r - rx, y);
    cairo_curve_to(cr, r - kx, y, r, y + ky, r, y + ry);
    cairo_line_to(cr, r, b - ry);
    cairo_curve_to(cr, r, b - ky, r - kx, b, r - rx, b);
    cairo_line_to(cr, x + rx, b);
    cairo_curve_to(cr, x + kx, b, x, b - ky, x, b - ry);
    cairo_line_to(cr, x, y + ry);
    cairo_curve_to(cr, x, y + ky, x + kx, y, x + rx, y);
    cairo_close_path(cr);
}

// The caller owns the returned pattern and must destroy it.
cairo_pattern_t* gradientPattern(const Gradient& g) {
    constexpr double kHalf = 819.2;
    cairo_pattern_t* p = g.type == Gradient::Type::Linear
                             ? cairo_pattern_create_linear(-kHalf, 0, kHalf, 0)
                             : cairo_pattern_create_radial(0, 0, 0, 0, 0, kHalf);
    for (const GradientStop& s : g.stops)
        cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0),
                                          ((s.rgb >> 16) & 0xFF) / 255.0,
                                          ((s.rgb >> 8) & 0xFF) / 255.0, (s.rgb & 0xFF) / 255.0,
                                          s.alpha);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    // Cairo wants the matrix from user space to pattern space, while Gradient::matrix goes the
    // other way, hence the inverse. A matrix without one leaves the pattern at Cairo's identity
    // matrix.
    if (const auto inv = g.matrix.inverted()) {
        cairo_matrix_t m{inv->a, inv->b, inv->c, inv->d, inv->tx, inv->ty};
        cairo_pattern_set_matrix(p, &m);
    }
    return p;
}

void applyLine(cairo_t* cr, double thickness) {
    if (thickness > 0) {
        cairo_set_line_width(cr, thickness);
    } else {  // a hairline: one device pixel whatever the scale
        // One device pixel measured back in local units, so the matrix must already be set on cr.
        // At a scale of 2 the width becomes 0.5.
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        cairo_set_line_width(cr, std::hypot(dx, dy));
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

}  // namespace

Gradient Gradient::linear(std::vector<GradientStop> stops, Point from, Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The unit gradient square is 1638.4 wide and centred on its origin, so the scale is the
    // length over that width and the translation is the midpoint. From (0, 0) to (100, 0), x =
    // -819.2 lands on 0 and 819.2 on 100.
    const double s = std::hypot(dx, dy) / 1638.4;
    const double angle = std::atan2(dy, dx);
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {Type::Linear, std::move(stops),
            Matrix{s * cs, s * sn, -s * sn, s * cs, (from.x + to.x) / 2, (from.y + to.y) / 2}};
}

Gradient Gradient::radial(std::vector<GradientStop> stops, Point centre, double radius) {
    const double s = radius / 819.2;
    return {Type::Radial, std::move(stops), Matrix{s, 0, 0, s, centre.x, centre.y}};
}

Graphics::Graphics(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

// The cache is dropped before the callback runs, so an owner that asks for bounds() from within it
// gets the new ones.
void Graphics::add(Command c) {
    commands_.push_back(c);
    boundsCache_.reset();
    if (onChange_) onChange_();
}

void Graphics::clear() {
    // Clearing an empty drawing changes nothing, so the owner is not notified.
    if (commands_.empty()) return;
    commands_.clear();
    gradients_.clear();
    boundsCache_.reset();
    if (onChange_) onChange_();
}

void Graphics::beginFill(std::uint32_t rgb, double alpha) {
    Command c{Op::BeginFill};
    c.rgb = rgb;
    c.alpha = alpha;
    add(c);
}

void Graphics::beginGradientFill(const Gradient& gradient) {
    // The gradient is stored before its command, whose index is then that of the last entry.
    // Indexes stay valid because the list only grows until clear() empties it together with the
    // commands.
    gradients_.push_back(gradient);
    Command c{Op::BeginGradient};
    c.gradient = static_cast<int>(gradients_.size()) - 1;
    add(c);
}

void Graphics::endFill() { add({Op::EndFill}); }

void Graphics::lineStyle(double thickness, std::uint32_t rgb, double alpha) {
    // A NaN thickness means no line, the same as calling lineStyle() without arguments.
    if (std::isnan(thickness)) return lineStyle();
    Command c{Op::LineStyle, {thickness}};
    c.rgb = rgb;
    c.alpha = alpha;
    add(c);
}

void Graphics::lineStyle() { add({Op::NoLine}); }
void Graphics::moveTo(double x, double y) { add({Op::MoveTo, {x, y}}); }
void Graphics::lineTo(double x, double y) { add({Op::LineTo, {x, y}}); }
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    add({Op::CurveTo, {cx, cy, ax, ay}});
}
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    add({Op::CubicTo, {c1x, c1y, c2x, c2y, ax, ay}});
}
void Graphics::closePath() { add({Op::Close}); }
void Graphics::drawRect(double x, double y, double w, double h) { add({Op::Rect, {x, y, w, h}}); }
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew,
                             std::optional<double> eh) {
    // The arguments are whole widths and heights of the corner ellipse, the command holds radii:
    // ew = 20 without eh stores 10 and 10.
    add({Op::RoundRect, {x, y, w, h, ew / 2, eh.value_or(ew) / 2}});
}
void Graphics::drawCircle(double x, double y, double r) {
    add({Op::Ellipse, {x - r, y - r, 2 * r, 2 * r}});
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
    add({Op::Ellipse, {x, y, w, h}});
}

// The callbacks get pointers and references into commands_, so they must not change the drawing.
// They may leave the path on cr, as the extents and hit tests do, because flush() clears it
// afterwards.
void Graphics::replay(cairo_t* cr, const std::function<void(const Command* fill)>& onFill,
                      const std::function<void(const Command& line)>& onStroke) const {
    // Fills and strokes are collected in two walks, so each gets its own path.
    for (int pass = 0; pass < 2; ++pass) {
        // The first walk serves fills and the second strokes, so draw() puts strokes above fills
        // whatever order they were recorded in.
        const bool filling = pass == 0;
        const Command* style = nullptr;  // the fill or line in force
        // The pen starts at the origin, so a lineTo() with no moveTo() before it draws from (0,
        // 0).
        Point pen{0, 0}, subpathStart{0, 0};
        bool pathOpen = false;
        bool penPlaced = false;  // cairo's current point is the pen
        // Hands over the path gathered under the style in force, then starts afresh. Without a
        // style or a drawn segment there is no callback.
        auto flush = [&] {
            if (style != nullptr && pathOpen) {
                if (filling) onFill(style);
                else onStroke(*style);
            }
            cairo_new_path(cr);
            pathOpen = penPlaced = false;
        };
        // Places Cairo's point only when a segment needs it. After lineTo(10, 0), a new line style
        // and lineTo(10, 10), the flush has emptied the path, and the second stroke starts at the
        // pen, (10, 0).
        auto startPath = [&] {
            if (!penPlaced) cairo_move_to(cr, pen.x, pen.y);
            pathOpen = penPlaced = true;
        };
        cairo_new_path(cr);
        for (const Command& c : commands_) {
            const double* v = c.v;
            switch (c.op) {
                case Op::BeginFill:
                case Op::BeginGradient:
                case Op::EndFill:
                    // Ignored in the stroke walk, so an outline runs on unbroken across a change
                    // of fill. Line styles likewise leave the fill walk alone.
                    if (filling) {
                        flush();
                        style = c.op == Op::EndFill ? nullptr : &c;
                    }
                    break;
                case Op::LineStyle:
                case Op::NoLine:
                    if (!filling) {
                        flush();
                        style = c.op == Op::NoLine ? nullptr : &c;
                    }
                    break;
                case Op::MoveTo:
                    pen = subpathStart = {v[0], v[1]};
                    penPlaced = false;
                    break;
                case Op::LineTo:
                    // Without a style nothing is added to the path, yet the pen still moves, so
                    // that a later style picks up at the right place.
                    if (style) {
                        startPath();
                        cairo_line_to(cr, v[0], v[1]);
                    }
                    pen = {v[0], v[1]};
                    break;
                // Each cubic control point lies two thirds of the way from its end to the
                // quadratic's control: pen 0, control 30 and anchor 60 give 20 and 40.
                case Op::CurveTo:
                    if (style) {
                        startPath();
                        // The quadratic as a cubic.
                        cairo_curve_to(cr, pen.x + 2.0 / 3 * (v[0] - pen.x),
                                       pen.y + 2.0 / 3 * (v[1] - pen.y),
                                       v[2] + 2.0 / 3 * (v[0] - v[2]), v[3] + 2.0 / 3 * (v[1] - v[3]),
                                       v[2], v[3]);
                    }
                    pen = {v[2], v[3]};
                    break;
                case Op::CubicTo:
                    if (style) {
                        startPath();
                        cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
                    }
                    pen = {v[4], v[5]};
                    break;
                case Op::Close:
                    if (style && pathOpen) cairo_close_path(cr);
                    // The next segment starts a new sub-path from the point the closed one began
                    // at.
                    pen = subpathStart;
                    penPlaced = false;
                    break;
                case Op::Rect:
                case Op::RoundRect:
                case Op::Ellipse:
                    if (style) {
                        if (c.op == Op::Rect) cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
                        else if (c.op == Op::RoundRect)
                            roundRectPath(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
                        else
                            ellipsePath(cr, v[0] + v[2] / 2, v[1] + v[3] / 2, v[2] / 2, v[3] / 2);
                        // The shape leaves the pen where it was; the next segment starts there.
                        pathOpen = true;
                        penPlaced = false;
                    }
                    break;
            }
        }
        // Delivers a last fill or line that no later command has ended.
        flush();
    }
}

// Save and restore keep the caller's source, line settings and fill rule, but not its current
// path, which replay() clears.
void Graphics::draw(cairo_t* cr) const {
    if (commands_.empty()) return;
    cairo_save(cr);
    // Where two shapes of the same fill overlap, this rule leaves a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    replay(
        cr,
        [&](const Command* fill) {
            if (fill->op == Op::BeginGradient) {
                cairo_pattern_t* p = gradientPattern(gradients_[fill->gradient]);
                cairo_set_source(cr, p);
                // Cairo's context holds its own reference to the source, so this one can be
                // released before the fill.
                cairo_pattern_destroy(p);
            } else {
                setSourceRgb(cr, fill->rgb, fill->alpha);
            }
            cairo_fill(cr);
        },
        [&](const Command& line) {
            setSourceRgb(cr, line.rgb, line.alpha);
            applyLine(cr, line.v[0]);
            cairo_stroke(cr);
        });
    cairo_restore(cr);
}

// The outer optional of the cache tells whether bounds were worked out, the inner one whether
// there was anything to measure, so an empty result is remembered too. Colour and alpha play no
// part: a fully transparent fill still counts.
std::optional<Rectangle> Graphics::bounds() const {
    if (boundsCache_) return *boundsCache_;
    std::optional<Rectangle> result;
    auto add = [&result](double x1, double y1, double x2, double y2) {
        if (x2 < x1 || y2 < y1) return;
        const Rectangle r{x1, y1, x2 - x1, y2 - y1};
        // Cairo reports an empty path as a box at the origin; united() skips it, so it doesn't
        // stretch the result towards (0, 0).
        result = result ? result->united(r) : r;
    };
    ScratchCairo scratch;
    cairo_t* cr = scratch.get();
    replay(
        cr,
        [&](const Command*) {
            double x1, y1, x2, y2;
            cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
            add(x1, y1, x2, y2);
        },
        [&](const Command& line) {
            // Lines thinner than 1 are measured as 1 wide, hairlines included, which keeps the
            // bounds independent of the drawing scale. hitTest() uses the same width.
            applyLine(cr, std::max(line.v[0], 1.0));
            double x1, y1, x2, y2;
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
            add(x1, y1, x2, y2);
        });
    boundsCache_ = result;
    return result;
}

// Gives up at the first command that could make the drawing more than one opaque rectangle: a
// second rectangle or fill after the first, a rectangle without a fill, a gradient, a line style
// or a path.
std::optional<SolidRectangle> Graphics::solidRectangle() const {
    const Command* fill = nullptr;
    std::optional<SolidRectangle> rect;
    for (const Command& c : commands_) {
        switch (c.op) {
            case Op::BeginFill:
                if (rect || c.alpha < 1) return std::nullopt;
                fill = &c;
                break;
            case Op::EndFill:
                fill = nullptr;
                break;
            case Op::NoLine:  // no outline: nothing is drawn (the library's shapes say so)
                break;
            case Op::Rect:
                if (fill == nullptr || rect) return std::nullopt;
                // Negative sizes are turned round: x = 10 with width -4 becomes x = 6 with width
                // 4.
                rect = SolidRectangle{{std::min(c.v[0], c.v[0] + c.v[2]), std::min(c.v[1], c.v[1] + c.v[3]),
                                       std::abs(c.v[2]), std::abs(c.v[3])},
                                      fill->rgb};
                break;
            default:
                return std::nullopt;
        }
    }
    return rect;
}

bool Graphics::hitTest(Point local) const {
    if (commands_.empty()) return false;
    const auto b = bounds();
    // The cached box turns away most distant points without building a path. Points on its right
    // and bottom edges count as outside.
    if (!b || !b->contains(local.x, local.y)) return false;
    bool hit = false;
    ScratchCairo scratch;
    cairo_t* cr = scratch.get();
    // Must match draw(), so that a hole in a fill is not hit.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Once something is hit, the remaining paths are still built but no longer tested.
    replay(
        cr, [&](const Command*) { hit = hit || cairo_in_fill(cr, local.x, local.y); },
        [&](const Command& line) {
            applyLine(cr, std::max(line.v[0], 1.0));
            hit = hit || cairo_in_stroke(cr, local.x, local.y);
        });
    return hit;
}

}  // namespace rt
