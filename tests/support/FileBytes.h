#pragma once

#include <filesystem>
#include <string>

// Whole files as bytes, for fixtures and for checking what the code wrote.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
std::string readFile(const std::filesystem::path& file);
