#pragma once

#include <filesystem>
#include <string>

#include "system/store/StoreData.h"

// A look into one store of a user database that changes nothing: no file or folder is made,
// nothing is recovered from the backup, nothing is written. For support tools.
class StoreInspection {
public:
    enum class Finding { Missing, Broken, Keys };

    StoreInspection(const std::filesystem::path& userDatabase, const std::string& storeName);

    Finding finding() const { return finding_; }
    // What is wrong with a broken database, in SQLite's words.
    const std::string& problem() const { return problem_; }
    // The store's keys as the game would load them.
    const StoreData& data() const { return data_; }

private:
    void read(const std::filesystem::path& userDatabase, const std::string& storeName);

    Finding finding_ = Finding::Missing;
    std::string problem_;
    StoreData data_;
};
