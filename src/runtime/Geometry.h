#pragma once
// Plane geometry of the display tree: points, axis-aligned rectangles and 2-D affine matrices.
// Coordinates are stage points, y pointing down, angles in degrees at the API surface.

#include <optional>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle by its top-left corner and size; a rectangle with no area is "empty".
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        return px >= x && px < right() && py >= y && py < bottom();
    }
    // The smallest rectangle holding both; an empty side is ignored.
    Rectangle united(const Rectangle& other) const;
    // The overlap of both; empty (all zero) when they do not meet.
    Rectangle intersection(const Rectangle& other) const;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// The classic 2-D affine matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Scale, then rotate (degrees, clockwise on screen), then translate: the matrix of a display
    // object with those properties.
    static Matrix createBox(double scaleX, double scaleY, double rotationDegrees, double tx,
                            double ty);
    // The matrix that maps the unit gradient square (-819.2..819.2 on both axes) onto a box of
    // the given size at (tx, ty), rotated about its centre (radians as in the classic API).
    static Matrix createGradientBox(double width, double height, double rotationRadians = 0,
                                    double tx = 0, double ty = 0);

    // This matrix followed by `after` (the classic concat), in place and as a copy.
    void concat(const Matrix& after);
    Matrix then(const Matrix& after) const;
    // The inverse; a singular matrix gives std::nullopt.
    std::optional<Matrix> inverted() const;
    Point transformPoint(Point p) const;
    Point deltaTransformPoint(Point p) const;
    // The axis-aligned bounds of a transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    // How much it scales lengths on the whole: the square root of how much it scales areas.
    double scale() const;

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// Scales in steps, four to a doubling, for pictures made at a few scales and drawn at those near
// by: the step at or above `scale` (step 0 is a scale of 1, step 4 of 2), and a step's scale.
int scaleStepAtOrAbove(double scale);
double stepScale(int step);

}  // namespace rt
