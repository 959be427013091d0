/*
 * Loads the installed library on first use and derives the test case ids from the question table,
 * so both room suites run over the same list without a hand-kept copy.
 */
#include "RoomPictureCases.h"

#include <filesystem>
#include <sstream>

#include "support/FileBytes.h"

namespace kabemi_test {

rt::Library& gameLibrary() {
    static rt::Library& library = [] () -> rt::Library& {
        rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR);
        return rt::Library::shared();
    }();
    return library;
}

std::vector<std::string> questionIds() {
    // Column 3 of a row is the question's place in its room; 1 starts the next room.
    std::istringstream rows(readFile(std::filesystem::path(KABEMI_INSTALLED_DIR) / "textfile" / "quest.txt"));
    std::vector<std::string> ids;
    std::string row;
    int stage = 0;
    while (std::getline(rows, row)) {
        std::istringstream columns(row);
        std::string column;
        for (int c = 0; c < 3 && std::getline(columns, column, '\t'); ++c) {
        }
        if (column.empty() || column.find_first_not_of("0123456789") != std::string::npos) continue;
        // Numbers 1, 2, 3, 1, 2 give 1_1, 1_2, 1_3, 2_1, 2_2; rows skipped above leave the count
        // alone.
        if (column == "1") ++stage;
        ids.push_back(std::to_string(stage) + "_" + column);
    }
    return ids;
}

}  // namespace kabemi_test
