/*
 * Keeps one loader per file name and hands out copies of the texts; clearing empties the texts but
 * leaves the loaders registered.
 */
#include "system/text/TextManager.h"

void TextManager::addFile(const std::string& fileName) {
    loaders_[fileName] = std::make_unique<TextLoader>(fileName, files_);
}

std::string TextManager::getLoadText(const std::string& fileName) const {
    auto found = loaders_.find(fileName);
    return found == loaders_.end() ? std::string() : found->second->getText();
}

void TextManager::clearAllText() {
    for (auto& [name, loader] : loaders_) loader->clearText();
}
