#include "runtime/GradientSource.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Half the side of the unit gradient square (see Gradient::matrix).
constexpr double kHalf = 819.2;
// Device pixels a side of a cell of the coarse grid.
constexpr int kCell = 4;
// Fills smaller than this many device pixels are worked out pixel by pixel.
constexpr double kMinCoarsePixels = 128 * 128;
// Stops closer than this many device pixels would show blurred on the coarse grid.
constexpr double kMinStopGap = 2 * kCell;

cairo_pattern_t* gradientPattern(const Gradient& g) {
    cairo_pattern_t* p = g.type == Gradient::Type::Linear ? cairo_pattern_create_linear(-kHalf, 0, kHalf, 0)
                                                          : cairo_pattern_create_radial(0, 0, 0, 0, 0, kHalf);
    for (const GradientStop& s : g.stops)
        cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0), ((s.rgb >> 16) & 0xFF) / 255.0,
                                          ((s.rgb >> 8) & 0xFF) / 255.0, (s.rgb & 0xFF) / 255.0, s.alpha);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    if (const auto inv = g.matrix.inverted()) {
        cairo_matrix_t m{inv->a, inv->b, inv->c, inv->d, inv->tx, inv->ty};
        cairo_pattern_set_matrix(p, &m);
    }
    return p;
}

// The shortest device distance between two stops of a radial gradient drawn through `toDevice`.
double smallestStopGap(const Gradient& g, const cairo_matrix_t& toDevice) {
    cairo_matrix_t m{g.matrix.a, g.matrix.b, g.matrix.c, g.matrix.d, g.matrix.tx, g.matrix.ty};
    cairo_matrix_multiply(&m, &m, &toDevice);
    // The smaller of the two lengths the unit circle is stretched to.
    const double p = m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy;
    const double q = std::abs(m.xx * m.yy - m.xy * m.yx);
    const double shortest = std::sqrt(std::max(0.0, p / 2 - std::sqrt(std::max(0.0, p * p / 4 - q * q))));
    double gap = 1;
    for (std::size_t i = 1; i < g.stops.size(); ++i)
        gap = std::min(gap, std::abs(g.stops[i].offset - g.stops[i - 1].offset));
    return gap * kHalf * shortest;
}

}  // namespace

void setGradientSource(cairo_t* cr, const Gradient& gradient) {
    cairo_pattern_t* exact = gradientPattern(gradient);
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    // The device pixels the fill touches.
    double x1, y1, x2, y2, cx1, cy1, cx2, cy2;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    cairo_restore(cr);
    const int left = int(std::floor(std::max(x1, cx1))), top = int(std::floor(std::max(y1, cy1)));
    const int right = int(std::ceil(std::min(x2, cx2))), bottom = int(std::ceil(std::min(y2, cy2)));
    cairo_matrix_t check = toDevice;
    if (gradient.type != Gradient::Type::Radial || double(right - left) * (bottom - top) < kMinCoarsePixels ||
        cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS || smallestStopGap(gradient, toDevice) < kMinStopGap) {
        cairo_set_source(cr, exact);
        cairo_pattern_destroy(exact);
        return;
    }
    // Cell (i, j) of the grid, a cell of margin round it, is centred on device pixel
    // (left + (i - 0.5) * kCell, top + (j - 0.5) * kCell).
    cairo_matrix_t deviceToGrid;
    cairo_matrix_init_translate(&deviceToGrid, -left, -top);
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, 1.0 / kCell, 1.0 / kCell);
    cairo_matrix_multiply(&deviceToGrid, &deviceToGrid, &scale);
    cairo_matrix_t margin;
    cairo_matrix_init_translate(&margin, 1, 1);
    cairo_matrix_multiply(&deviceToGrid, &deviceToGrid, &margin);
    cairo_matrix_t userToGrid;
    cairo_matrix_multiply(&userToGrid, &toDevice, &deviceToGrid);

    cairo_surface_t* grid = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (right - left + kCell - 1) / kCell + 2,
                                                       (bottom - top + kCell - 1) / kCell + 2);
    cairo_t* gc = cairo_create(grid);
    cairo_set_matrix(gc, &userToGrid);
    cairo_set_source(gc, exact);
    cairo_paint(gc);
    cairo_destroy(gc);
    cairo_pattern_destroy(exact);

    cairo_pattern_t* smoothed = cairo_pattern_create_for_surface(grid);
    cairo_surface_destroy(grid);
    cairo_pattern_set_matrix(smoothed, &userToGrid);
    cairo_pattern_set_filter(smoothed, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(smoothed, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, smoothed);
    cairo_pattern_destroy(smoothed);
}

}  // namespace rt
