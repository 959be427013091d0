/*
 * Parses the text of an SVG path into segments with absolute coordinates and replays them on a
 * Graphics. PathScanner splits the text into letters, numbers and flags, while parsePathData
 * tracks the pen, the start of the subpath and the last control point. Relative, shortened and arc
 * commands are resolved during parsing, which leaves drawPath five plain operations. An error
 * discards the segments read so far and returns a message with the position.
 */
#include "runtime/library/PathData.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace rt::library {

namespace {

// A cursor over the text that only moves forward. It does not own the text, so the string behind
// the view must outlive it.
class PathScanner {
public:
    explicit PathScanner(std::string_view d) : d_(d) {}

    void skipSeparators() {
        while (i_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[i_])) || d_[i_] == ',')) ++i_;
    }
    bool atEnd() {
        skipSeparators();
        return i_ >= d_.size();
    }
    // e and E belong to the exponent of a number and are no path commands, so a stray one is
    // reported as an error by the caller.
    bool atCommand() {
        skipSeparators();
        return i_ < d_.size() && std::isalpha(static_cast<unsigned char>(d_[i_])) && d_[i_] != 'e' && d_[i_] != 'E';
    }
    // Call only after atCommand() has returned true: it neither skips separators nor checks for
    // the end.
    char command() { return d_[i_++]; }
    bool number(double& out) {
        skipSeparators();
        if (i_ >= d_.size()) return false;
        // strtod needs a terminated string, which a string_view does not promise. Copying at most
        // 64 characters avoids copying the whole rest of the path for each number.
        std::string tail(d_.substr(i_, 64));
        char* end = nullptr;
        out = std::strtod(tail.c_str(), &end);
        if (end == tail.c_str()) return false;
        // Moves on by what strtod used, so numbers may touch: "1-2" gives 1 and -2, and "0.5.5"
        // gives 0.5 and .5.
        i_ += static_cast<size_t>(end - tail.c_str());
        return std::isfinite(out);
    }
    // Arc flags may be written without separators ("a5 5 0 015 5").
    bool flag(double& out) {
        skipSeparators();
        // Takes exactly one character. In "015" the flags are 0 and 1 and the 5 is left for x,
        // where number() would have swallowed all three as 15.
        if (i_ < d_.size() && (d_[i_] == '0' || d_[i_] == '1')) {
            out = d_[i_++] - '0';
            return true;
        }
        return false;
    }
    size_t position() const { return i_; }

private:
    std::string_view d_;
    size_t i_ = 0;
};

// The endpoint arc of SVG as cubic curves of at most a quarter turn each.
void appendArc(std::vector<PathSegment>& out, double x0, double y0, double rx, double ry, double angleDeg, bool large,
               bool sweep, double x, double y) {
    // Both cases would divide by zero further down: a zero radius in lambda, equal end points in
    // num / den.
    if (rx == 0 || ry == 0 || (x0 == x && y0 == y)) {
        out.push_back({PathSegment::Op::Line, {x, y}});
        return;
    }
    rx = std::abs(rx);
    ry = std::abs(ry);
    double phi = angleDeg * std::numbers::pi / 180, cosP = std::cos(phi), sinP = std::sin(phi);
    double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    // Half the chord, turned into the ellipse's own axes, with the middle of the chord as origin.
    double x1p = cosP * dx + sinP * dy, y1p = -sinP * dx + cosP * dy;
    double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    // Radii too short to span the chord are enlarged until they just do. From (0, 0) to (20, 0)
    // with radii 5, lambda is 100 / 25 = 4, so both become 10.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After such enlarging num is 0 apart from rounding and may come out slightly negative, so it
    // is clamped before the root. The sign picks one of the two possible centres from the flags.
    double coef = std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
    double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    double cx = cosP * cxp - sinP * cyp + (x0 + x) / 2, cy = sinP * cxp + cosP * cyp + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double theta = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the short way round, between -pi and pi. If that runs against the sweep flag, a
    // full turn is added or taken off: -90 degrees with sweep set becomes 270.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    // The small subtraction stops rounding from adding a piece: a half turn that comes out as
    // 2.0000000001 quarters still gives 2. An arc of 100 degrees gives 2 pieces of 50.
    int pieces = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9));
    // k is the length of the control handles on the unit circle, about 0.5523 for a quarter turn.
    // It takes the sign of step, so arcs running backwards need no case of their own.
    double step = delta / pieces, k = 4.0 / 3 * std::tan(step / 4);
    // Takes a point on the unit circle plus an offset, scales it by the radii, rotates it and
    // moves it to the centre.
    auto point = [&](double t, double ox, double oy) {
        double px = rx * (std::cos(t) + ox), py = ry * (std::sin(t) + oy);
        return std::pair{cosP * px - sinP * py + cx, sinP * px + cosP * py + cy};
    };
    for (int i = 0; i < pieces; ++i) {
        double a = theta + i * step, b = a + step;
        auto [c1x, c1y] = point(a, -k * std::sin(a), k * std::cos(a));
        auto [c2x, c2y] = point(b, k * std::sin(b), -k * std::cos(b));
        auto [ex, ey] = point(b, 0, 0);
        out.push_back({PathSegment::Op::Cubic, {c1x, c1y, c2x, c2y, ex, ey}});
    }
}

}  // namespace

ParsedPath parsePathData(std::string_view data) {
    ParsedPath result;
    auto& out = result.segments;
    PathScanner s(data);
    double cx = 0, cy = 0, startX = 0, startY = 0;
    double lastCtrlX = 0, lastCtrlY = 0;
    char last = 0;
    char cmd = 0;
    // Clears the segments, so a caller gets either a complete path or an error, never part of a
    // path.
    auto fail = [&](const std::string& why) {
        result.segments.clear();
        result.error = why + " at character " + std::to_string(s.position() + 1);
        return result;
    };
    // Each turn reads one command with one set of numbers. Without a new letter `cmd` stays in
    // force, so "M0 0 10 0 10 10" gives one move and two lines.
    while (!s.atEnd()) {
        if (s.atCommand()) cmd = s.command();
        else if (cmd == 0) return fail("expected a command letter");
        else if (cmd == 'M') cmd = 'L';  // further pairs after a move are lines
        else if (cmd == 'm') cmd = 'l';
        if (out.empty() && cmd != 'M' && cmd != 'm') return fail("path data starts with M");
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        double n[7];
        auto read = [&](int count) {
            for (int i = 0; i < count; ++i)
                if (!s.number(n[i])) return false;
            return true;
        };
        // The offset is taken once, before the pen moves, so all pairs of a relative curve count
        // from its starting point.
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        switch (up) {
            case 'M':
                if (!read(2)) return fail("M needs x y");
                cx = startX = n[0] + ox;
                cy = startY = n[1] + oy;
                out.push_back({PathSegment::Op::Move, {cx, cy}});
                break;
            case 'L':
                if (!read(2)) return fail("L needs x y");
                cx = n[0] + ox;
                cy = n[1] + oy;
                out.push_back({PathSegment::Op::Line, {cx, cy}});
                break;
            case 'H':
                if (!read(1)) return fail("H needs x");
                cx = n[0] + ox;
                out.push_back({PathSegment::Op::Line, {cx, cy}});
                break;
            case 'V':
                if (!read(1)) return fail("V needs y");
                cy = n[0] + oy;
                out.push_back({PathSegment::Op::Line, {cx, cy}});
                break;
            case 'C':
            // C and S end up in the same layout: once C has taken its first control point, the
            // rest is shifted down, so n[0] to n[3] hold the second control point and the end.
            case 'S': {
                double c1x, c1y;
                if (up == 'C') {
                    if (!read(6)) return fail("C needs x1 y1 x2 y2 x y");
                    c1x = n[0] + ox, c1y = n[1] + oy;
                    n[0] = n[2], n[1] = n[3], n[2] = n[4], n[3] = n[5];
                } else {
                    if (!read(4)) return fail("S needs x2 y2 x y");
                    bool smooth = last == 'C' || last == 'S';
                    // The first control point mirrors the previous one through the pen: pen (10,
                    // 10) and last control (8, 6) give (12, 14). After anything but C or S the pen
                    // itself is used, because lastCtrl is then stale or belongs to a Q.
                    c1x = smooth ? 2 * cx - lastCtrlX : cx;
                    c1y = smooth ? 2 * cy - lastCtrlY : cy;
                }
                lastCtrlX = n[0] + ox, lastCtrlY = n[1] + oy;
                cx = n[2] + ox, cy = n[3] + oy;
                out.push_back({PathSegment::Op::Cubic, {c1x, c1y, lastCtrlX, lastCtrlY, cx, cy}});
                break;
            }
            case 'Q':
            case 'T': {
                if (up == 'Q') {
                    if (!read(4)) return fail("Q needs x1 y1 x y");
                    lastCtrlX = n[0] + ox, lastCtrlY = n[1] + oy;
                    n[0] = n[2], n[1] = n[3];
                } else {
                    if (!read(2)) return fail("T needs x y");
                    bool smooth = last == 'Q' || last == 'T';
                    // The mirrored point is stored as the new last control point, so a run of T
                    // commands keeps mirroring. This has to happen before the pen moves.
                    lastCtrlX = smooth ? 2 * cx - lastCtrlX : cx;
                    lastCtrlY = smooth ? 2 * cy - lastCtrlY : cy;
                }
                cx = n[0] + ox, cy = n[1] + oy;
                out.push_back({PathSegment::Op::Quad, {lastCtrlX, lastCtrlY, cx, cy}});
                break;
            }
            case 'A': {
                double large = 0, sweep = 0;
                if (!s.number(n[0]) || !s.number(n[1]) || !s.number(n[2]) || !s.flag(large) || !s.flag(sweep) ||
                    !s.number(n[5]) || !s.number(n[6]))
                    return fail("A needs rx ry rotation large-arc sweep x y");
                double x = n[5] + ox, y = n[6] + oy;
                appendArc(out, cx, cy, n[0], n[1], n[2], large != 0, sweep != 0, x, y);
                // The pen takes the end point as written, not the one computed from angles, so
                // rounding does not carry into later relative commands.
                cx = x, cy = y;
                break;
            }
            case 'Z':
                out.push_back({PathSegment::Op::Close, {}});
                // Closing returns the pen to the start of the subpath: in "M10 10 l5 0 z l0 5" the
                // last line ends at (10, 15).
                cx = startX, cy = startY;
                break;
            default:
                return fail(std::string("unknown path command ") + cmd);
        }
        last = up;
        if (up == 'Z') cmd = 0;  // numbers straight after Z make no sense
    }
    // Reached only when the text holds nothing but separators, since the first turn of the loop
    // either adds a move or fails.
    if (out.empty()) return fail("path data is empty");
    return result;
}

// Expects absolute coordinates, as parsePathData delivers them. It sets no fill or line style;
// that is up to the caller.
void drawPath(Graphics& g, const std::vector<PathSegment>& segments) {
    for (const auto& s : segments) {
        switch (s.op) {
            case PathSegment::Op::Move: g.moveTo(s.v[0], s.v[1]); break;
            case PathSegment::Op::Line: g.lineTo(s.v[0], s.v[1]); break;
            case PathSegment::Op::Quad: g.curveTo(s.v[0], s.v[1], s.v[2], s.v[3]); break;
            case PathSegment::Op::Cubic: g.cubicCurveTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]); break;
            case PathSegment::Op::Close: g.closePath(); break;
        }
    }
}

}  // namespace rt::library
