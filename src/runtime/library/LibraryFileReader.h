#pragma once

#include <filesystem>
#include <vector>

#include "runtime/library/AssetProblem.h"
#include "runtime/library/SymbolDef.h"

namespace rt::library {

// Reads one library file. A malformed symbol is left out and reported; a file that is not YAML
// at all (or not a mapping of symbols) gives one problem and no symbols. Never throws.
std::vector<SymbolDef> readLibraryFile(const std::filesystem::path& file, std::vector<AssetProblem>& problems);

}  // namespace rt::library
