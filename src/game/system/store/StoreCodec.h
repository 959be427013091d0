#pragma once

#include <string>
#include <string_view>

#include "system/store/StoreValue.h"

// The text form of store values in the `value` and `type` columns of a store's table.
// Lists are their entries each followed by a line feed; a list of lists writes each inner list
// as its entries each followed by a tab, one line per inner list. There is no escaping, so texts
// inside lists hold no line feed and no tab.
class StoreCodec {
public:
    struct Encoded {
        std::string type;
        std::string text;
    };

    // Lists get their type code ("A", "AA", "VI" ... "VVB"); anything else is "P".
    static Encoded encode(const StoreValue& value);

    // Reads a row back. An unknown or empty type code is read as a plain value, so a damaged
    // row still gives its text rather than nothing.
    static StoreValue decode(std::string_view type, std::string_view text);

    // A row's type and value columns as the database gives them. A damaged row still gives what
    // it can: no value reads as the empty text, no type as a plain value.
    static StoreValue decodeColumns(const StoreValue& type, const StoreValue& value);

    // Type code of a value as encode() gives it.
    static std::string typeCode(const StoreValue& value);
};
