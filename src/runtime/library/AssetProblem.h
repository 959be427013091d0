#pragma once

#include <string>

namespace rt::library {

// One thing wrong with the asset library, named so that it can be found and fixed: the file, the
// symbol, the field (a path such as "layers[0].keys[2].x") and the line.
struct AssetProblem {
    std::string file;    // file name within the library folder
    std::string symbol;  // empty for a problem of the whole file
    std::string field;   // empty when the symbol as a whole is meant
    std::string message;
    int line = 0;        // 1-based; 0 when unknown

    // "rooms.yaml:12: symbol StageSet1_1, field layers[0].keys[1].x: expected a number"
    std::string describe() const;
};

}  // namespace rt::library
