/*
 * Joins the parts of a problem into one readable line, dropping an unset line, symbol or field
 * together with its punctuation.
 */
#include "runtime/library/AssetProblem.h"

namespace rt::library {

std::string AssetProblem::describe() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    if (!symbol.empty()) out += "symbol " + symbol;
    if (!field.empty()) out += std::string(symbol.empty() ? "" : ", ") + "field " + field;
    if (!symbol.empty() || !field.empty()) out += ": ";
    return out + message;
}

}  // namespace rt::library
