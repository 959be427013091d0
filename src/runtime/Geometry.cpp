/*
 * Computes plane geometry on plain double values: unions and overlaps of rectangles, and affine
 * matrices that are built, chained, inverted and applied to points. Results come back as new
 * values, except that concat() overwrites its own matrix with what then() returns. Two small
 * functions at the end convert between a scale and its step.
 */
#include "runtime/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

Rectangle Rectangle::united(const Rectangle& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

Rectangle Rectangle::intersection(const Rectangle& o) const {
    const double l = std::max(x, o.x), t = std::max(y, o.y);
    const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Rectangles that share only an edge also give the zero rectangle.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

Matrix Matrix::createBox(double sx, double sy, double rotationDegrees, double tx, double ty) {
    const double rad = rotationDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    return {sx * cs, sx * sn, -sy * sn, sy * cs, tx, ty};
}

Matrix Matrix::createGradientBox(double w, double h, double rotationRadians, double tx,
                                 double ty) {
    constexpr double kUnit = 1638.4;
    const double cs = std::cos(rotationRadians), sn = std::sin(rotationRadians);
    const double sx = w / kUnit, sy = h / kUnit;
    // Here the stretch follows the turn, the reverse of createBox(), so a turned gradient is
    // skewed when w and h differ. Unrotated, with w = 100 and tx = 10, x = -819.2 lands on 10 and
    // 819.2 on 110.
    return {sx * cs, sy * sn, -sx * sn, sy * cs, tx + w / 2, ty + h / 2};
}

void Matrix::concat(const Matrix& m) { *this = then(m); }

Matrix Matrix::then(const Matrix& m) const {
    return {a * m.a + b * m.c,         a * m.b + b * m.d,         c * m.a + d * m.c,
            c * m.b + d * m.d,         tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
}

std::optional<Matrix> Matrix::inverted() const {
    const double det = a * d - b * c;
    // The finite check also turns away a NaN determinant, which the comparison with 0 lets
    // through.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    return Matrix{d / det,  -b / det, -c / det, a / det, (c * ty - d * tx) / det,
                  (b * tx - a * ty) / det};
}

Point Matrix::transformPoint(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Point Matrix::deltaTransformPoint(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

Rectangle Matrix::transformRect(const Rectangle& r) const {
    const Point corners[] = {transformPoint({r.left(), r.top()}), transformPoint({r.right(), r.top()}),
                             transformPoint({r.left(), r.bottom()}),
                             transformPoint({r.right(), r.bottom()})};
    double l = corners[0].x, t = corners[0].y, rt = l, bt = t;
    // After a turn or a flip any corner can be the outermost, so all four are compared.
    for (const Point& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rt = std::max(rt, p.x);
        bt = std::max(bt, p.y);
    }
    return {l, t, rt - l, bt - t};
}

double Matrix::scale() const { return std::sqrt(std::abs(a * d - b * c)); }

namespace {
constexpr double kStepsPerDoubling = 4;
}

// Needs a scale above zero. For 1.5, 4 * log2(1.5) is about 2.34, which rounds up to step 3, whose
// own scale is about 1.68.
int scaleStepAtOrAbove(double scale) {
    // (Less a hair, so that a step's own scale is its step despite rounding.)
    return static_cast<int>(std::ceil(kStepsPerDoubling * std::log2(scale) - 1e-9));
}

double stepScale(int step) { return std::exp2(step / kStepsPerDoubling); }

}  // namespace rt
