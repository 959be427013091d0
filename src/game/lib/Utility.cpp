/*
 * Implements stateless helpers for child stacking order, number text, grid rotation and picture
 * cutting. Apart from sortY, which reorders a live container, the helpers build and return new
 * values and leave their arguments as they were. The grid functions return an empty list for empty
 * input and fill the gaps of uneven rows with 0. mcSlicer only renders an object into a picture,
 * then hands it to bitmapSlicer, which does the cutting.
 */
#include "lib/Utility.h"

#include <algorithm>
#include <cmath>

#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObjectContainer.h"

double Utility::_abs2pt(double a, double b) { return std::fabs(a - b); }

double Utility::_absXY(const rt::Point& a, const rt::Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Takes the digits after the point from the number's own text, not from arithmetic, so no rounding
// noise appears: 1234.5 gives "1,234" plus ".5". A text without a point adds nothing.
std::string Utility::numberFormat_precise(double number) {
    double whole = std::trunc(number);
    std::string out = whole == 0 ? "0" : MyUtil::numberFormat(whole);
    std::string text = StoreValue::numberText(number);
    std::size_t point = text.find('.');
    if (point != std::string::npos) out += text.substr(point);
    return out;
}

void Utility::sortY(const std::vector<std::shared_ptr<rt::DisplayObject>>& children,
                    rt::DisplayObjectContainer& container) {
    std::vector<int> places;
    std::vector<std::shared_ptr<rt::DisplayObject>> listed;
    for (const auto& child : children) {
        // Null entries and children of another container are skipped, so getChildIndex is asked
        // only about this container's own children.
        if (!child || child->parent() != &container) continue;
        places.push_back(container.getChildIndex(child.get()));
        listed.push_back(child);
    }
    // Places and children are sorted separately, then paired by position. Children at places 4 and
    // 1 with y 10 and 30 give places 1 and 4, so y 10 goes to 1 and y 30 to 4.
    std::sort(places.begin(), places.end());
    // Stable, so children with equal y keep their order in the given list instead of swapping at
    // random.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a->y() < b->y(); });
    // Starting from the full child list keeps children that were not passed in at their present
    // places.
    std::vector<std::shared_ptr<rt::DisplayObject>> order = container.children();
    for (std::size_t k = 0; k < places.size(); ++k) order[static_cast<std::size_t>(places[k])] = listed[k];
    // Placing from the front leaves every earlier place final.
    for (std::size_t i = 0; i < order.size(); ++i) container.setChildIndex(order[i].get(), static_cast<int>(i));
}

std::vector<std::vector<int>> Utility::around2dArray(const std::vector<std::vector<int>>& rows) {
    std::vector<std::vector<int>> out;
    if (rows.empty()) return out;
    std::size_t n = rows.size();
    // The last row sets how many rows come out: shorter rows are filled with 0 and longer ones are
    // cut off. {{1,2},{3,4}} becomes {{3,1},{4,2}}.
    for (std::size_t i = 0; i < rows.back().size(); ++i) {
        std::vector<int> column;
        for (std::size_t j = 0; j < n; ++j) {
            const std::vector<int>& row = rows[n - 1 - j];
            column.push_back(i < row.size() ? row[i] : 0);
        }
        out.push_back(std::move(column));
    }
    return out;
}

std::vector<std::vector<int>> Utility::around2dArrayReverse(const std::vector<std::vector<int>>& rows) {
    std::vector<std::vector<int>> out;
    if (rows.empty()) return out;
    // Here the first row sets the size, as it is the one read from its end. {{1,2},{3,4}} becomes
    // {{2,4},{1,3}}.
    std::size_t m = rows.front().size();
    for (std::size_t i = 0; i < m; ++i) {
        std::vector<int> column;
        for (const std::vector<int>& row : rows) {
            std::size_t at = m - 1 - i;
            column.push_back(at < row.size() ? row[at] : 0);
        }
        out.push_back(std::move(column));
    }
    return out;
}

std::vector<std::shared_ptr<rt::Bitmap>> Utility::bitmapSlicer(const std::shared_ptr<rt::BitmapData>& picture,
                                                               int columns, int rows) {
    std::vector<std::shared_ptr<rt::Bitmap>> tiles;
    if (!picture || columns <= 0 || rows <= 0) return tiles;
    // Whole-number division leaves the remainder uncut at the right and bottom: 103 pixels in 4
    // columns give tiles of 25, and the last 3 pixels belong to none.
    int tileWidth = picture->width() / columns, tileHeight = picture->height() / rows;
    // More columns or rows than pixels would make empty tiles, so the result is an empty list.
    if (tileWidth <= 0 || tileHeight <= 0) return tiles;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto tile = std::make_shared<rt::BitmapData>(tileWidth, tileHeight, true, 0);
            rt::Rectangle area{double(c * tileWidth), double(r * tileHeight), double(tileWidth), double(tileHeight)};
            tile->copyPixels(*picture, area, {0, 0});
            auto bitmap = std::make_shared<rt::Bitmap>(tile, true);
            bitmap->setX(area.x);
            bitmap->setY(area.y);
            tiles.push_back(std::move(bitmap));
        }
    }
    return tiles;
}

std::vector<std::shared_ptr<rt::Bitmap>> Utility::mcSlicer(const rt::DisplayObject& object, int width, int height,
                                                           int columns, int rows) {
    if (width <= 0 || height <= 0) return {};
    auto picture = std::make_shared<rt::BitmapData>(width, height, true, 0);
    picture->draw(object, {}, rt::Rectangle{0, 0, double(width), double(height)});
    return bitmapSlicer(picture, columns, rows);
}
