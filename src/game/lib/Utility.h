#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/MyUtil.h"
#include "system/store/StoreValue.h"

namespace rt {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
struct Point;
}  // namespace rt

// List, geometry and picture helpers.
class Utility {
public:
    static double _abs2pt(double a, double b);
    static double _absXY(const rt::Point& a, const rt::Point& b);
    // The integer part grouped by commas ("0" when it is 0), then the fraction digits.
    static std::string numberFormat_precise(double number);

    // Restacks the children by their y, lowest at the back, in the stacking places they held.
    static void sortY(const std::vector<std::shared_ptr<rt::DisplayObject>>& children,
                      rt::DisplayObjectContainer& container);

    // A quarter turn clockwise: the last row becomes the first column, read downward.
    static std::vector<std::vector<int>> around2dArray(const std::vector<std::vector<int>>& rows);
    // A quarter turn anticlockwise: the first row, read from its end, becomes the first column.
    static std::vector<std::vector<int>> around2dArrayReverse(const std::vector<std::vector<int>>& rows);

    // Equal tiles, row by row from the top, each row from the left; each a smoothed picture at
    // its tile's place.
    static std::vector<std::shared_ptr<rt::Bitmap>> bitmapSlicer(const std::shared_ptr<rt::BitmapData>& picture,
                                                                 int columns = 4, int rows = 4);
    // Draws the object into a transparent picture of the size (clipped to it) and cuts that.
    static std::vector<std::shared_ptr<rt::Bitmap>> mcSlicer(const rt::DisplayObject& object, int width, int height,
                                                             int columns, int rows);

    // A new list in random order: a uniformly drawn remaining element goes to the end each time.
    template <class T>
    static std::vector<T> shuffle(const std::vector<T>& list) {
        std::vector<T> remaining(list), out;
        out.reserve(list.size());
        while (!remaining.empty()) {
            auto pick = static_cast<std::size_t>(MyUtil::xGetRandom(0, static_cast<int>(remaining.size()) - 1));
            out.push_back(std::move(remaining[pick]));
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        return out;
    }

    // A deep copy of plain data: store values copy their lists, never share them.
    static StoreValue clone(const StoreValue& data) { return data; }

    template <class List>
    static auto toArray(const List& list) {
        return std::vector<typename List::value_type>(std::begin(list), std::end(list));
    }
};
