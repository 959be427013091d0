#pragma once

#include <string>

namespace platform {
class Files;
}

// One text file of the installed "textfile/" folder, read whole as soon as the loader is made,
// with every line end turned into a carriage return and the ends trimmed.
class TextLoader {
public:
    TextLoader(std::string fileName, const platform::Files& files);

    // The normalised text once loaded; empty before (and after clearText).
    const std::string& getText() const { return loadText; }
    void clearText() { loadText.clear(); }

    // CR LF and LF become CR; spaces, line feeds and carriage returns at both ends go.
    static std::string normalise(std::string text);

    std::string fileName;
    std::string loadText;
    int loadFlg = 0;
};
