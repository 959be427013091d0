#pragma once

#include <map>
#include <memory>
#include <string>

#include "system/text/TextLoader.h"

// The game's text files by name; each is read from the installed "textfile/" folder.
class TextManager {
public:
    explicit TextManager(const platform::Files& files) : files_(files) {}

    // Reads the file at once; a second call for the same name replaces the first loader.
    void addFile(const std::string& fileName);
    // The file's normalised text; empty when it was not added or could not be read.
    std::string getLoadText(const std::string& fileName) const;
    void clearAllText();

private:
    const platform::Files& files_;
    std::map<std::string, std::unique_ptr<TextLoader>> loaders_;
};
