/*
 * Writes and reads whole files in binary mode, so line endings and NUL bytes pass through
 * unchanged on any platform.
 */
#include "support/FileBytes.h"

#include <fstream>
#include <sstream>

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
