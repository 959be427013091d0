#pragma once
// Checks a loaded library as a whole: every symbol builds, every placed symbol exists, no symbol
// places itself, every frame action names a child that is there on its frame, and every goto
// names a frame or label of the clip it moves.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/AssetProblem.h"
#include "runtime/library/Library.h"

namespace rt::library {

struct CheckReport {
    std::vector<AssetProblem> problems;
    int symbols = 0;     // symbols checked
    int instances = 0;   // placements checked
    int actions = 0;     // frame actions checked
    int artFiles = 0;    // distinct art files referenced
};

CheckReport checkLibrary(Library& library);

// Queries that content rules are written with.
// The names of the instances present on a frame.
std::vector<std::string> instanceNamesOnFrame(const SymbolDef& def, int frame);
// The symbol placed under that instance name on the frame ("" for a leaf or none).
std::string symbolOfInstance(const SymbolDef& def, int frame, std::string_view name);
bool hasAction(const SymbolDef& def, int frame, FrameAction::Kind kind, std::string_view target = "");

}  // namespace rt::library
