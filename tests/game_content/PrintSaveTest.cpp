/*
 * Runs the command that prints a save as JSON and compares its exit code and both output streams
 * with what was stored. Each test takes a snapshot of the data folder before the command and
 * another afterwards, because an inspection must not create, repair or alter anything. A readable
 * save gives code 0 and JSON on standard output; a missing or broken one gives another code, an
 * empty standard output and a message on the error stream.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../../src/app/Commands.h"
#include "ContentTestSupport.h"
#include "system/store/DBFile.h"

namespace fs = std::filesystem;

namespace {

// The exit code with the text of both streams, kept apart because a finding must not get mixed
// into the JSON.
struct Printed {
    int code;
    std::string out, err;
};

Printed printSave(const fs::path& dataDir) {
    app::Options options;
    options.printSave = true;
    options.dataDir = dataDir.string();
    std::stringstream out, err;
    // The command writes to the global streams, so their buffers are swapped for local ones. They
    // have to be put back before this function returns, since the local buffers end with it.
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    int code = app::runPrintSave(options);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
}

// Every file under the folder with its bytes: an inspection must leave them as they were.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // A missing folder gives the same empty map as an empty one, so a caller that cares about the
    // difference has to check the folder itself.
    if (!fs::exists(folder)) return files;
    // Folders are listed with empty contents, so a newly created subfolder shows as a change too.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? readFile(entry.path()) : "";
    return files;
}

}  // namespace

TEST(PrintSave, EveryKeyWithItsTypeAndValue) {
    TempDir dir;
    DatabaseSite site;
    site.privateDir = dir / "data";
    site.installedDir = KABEMI_INSTALLED_DIR;
    site.freeSpace = [](const fs::path&) { return 1ULL << 40; };
    MySqlLite* store = MySqlLite::getLocal(site, "kabemi");
    store->data["ini"] = 1;
    store->data["flag"] = true;
    store->data["stagesStatus"] = StoreValue::vector(StoreValue::Elem::Int, {0, 1, 3});
    store->data["pairs"] = StoreValue::list({StoreValue::list({"a", 2})});
    store->flush();
    // Closes the database before the first snapshot, so the files do not change between the two
    // because of the store.
    MySqlLite::releaseAll();

    auto before = filesUnder(dir / "data");
    Printed printed = printSave(dir / "data");
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(filesUnder(dir / "data"), before);
    nlohmann::json json = nlohmann::json::parse(printed.out);
    // The whole number 1 is printed as the text "1", while a boolean stays a JSON boolean. A
    // vector of Int keeps its numbers, but the 2 inside the nested list comes out as text.
    EXPECT_EQ(json, nlohmann::json::parse(R"({
        "ini": {"type": "P", "value": "1"},
        "flag": {"type": "P", "value": true},
        "stagesStatus": {"type": "VI", "value": [0, 1, 3]},
        "pairs": {"type": "AA", "value": [["a", "2"]]}
    })"));
}

TEST(PrintSave, AnInspectionChangesNothingAndSaysWhatItFound) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dataDir)> prepare;
        const char* finding;
    };
    const Case cases[] = {
        {"no folder", [](const fs::path&) {}, "no save data"},
        {"empty folder", [](const fs::path& dir) { fs::create_directories(dir); }, "no save data"},
        {"broken database beside a sound backup",
         [](const fs::path& dir) {
             DeviceFolders folders;
             DatabaseSite site = folders.site();
             // Only the site description is borrowed from these folders; save and backup are
             // written to the folder under test. The sound backup is there to tempt a restore,
             // which an inspection must not perform.
             site.privateDir = dir;
             MySqlLite* store = MySqlLite::getLocal(site, "kabemi");
             store->data["ini"] = 1;
             store->flush();
             store->backupEXE();
             MySqlLite::releaseAll();
             writeFile(dir / "kabemiDB.db", std::string(8192, '#'));
         },
         "broken"},
        {"store table without its type column",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             sqlite3* db = nullptr;
             sqlite3_open((dir / "kabemiDB.db").c_str(), &db);
             // A valid database whose store table lacks the type column: it opens, but the store's
             // rows cannot be read from it.
             sqlite3_exec(db, "CREATE TABLE etc_data_kabemi (key TEXT NOT NULL, value TEXT, PRIMARY KEY (key ASC))",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path dataDir = dir / "data";
        c.prepare(dataDir);
        auto before = filesUnder(dataDir);
        // Kept separately because the two snapshots alone could not show that the command had
        // created an empty data folder.
        bool existed = fs::exists(dataDir);

        Printed printed = printSave(dataDir);
        EXPECT_NE(printed.code, 0);
        EXPECT_TRUE(printed.out.empty()) << printed.out;
        EXPECT_NE(printed.err.find(c.finding), std::string::npos) << printed.err;
        // The message has to name the file looked for, even when there is no such file.
        EXPECT_NE(printed.err.find((dataDir / "kabemiDB.db").string()), std::string::npos) << printed.err;
        EXPECT_EQ(fs::exists(dataDir), existed);
        EXPECT_EQ(filesUnder(dataDir), before);
    }
}

TEST(PrintSave, ASaveWithWritesStillInItsLogIsPrintedWhole) {
    DeviceFolders folders;
    MySqlLite* store = folders.open();
    store->data["ini"] = 1;
    store->flush();
    store->data["op"] = 1;
    store->flush();
    // Makes sure that the case is real: with an empty log, a reader that ignored it would pass
    // unnoticed.
    ASSERT_GT(DBFile::size(folders.userDB().string() + "-wal"), 0u);
    // The shared-memory index is no data: a reader may take a read mark in it.
    auto dataFiles = [&folders] {
        auto files = filesUnder(folders.privateDir());
        files.erase("kabemiDB.db-shm");
        return files;
    };
    auto before = dataFiles();

    // The store is still open here, so the command reads beside a live connection and must include
    // both flushed keys from the log.
    Printed printed = printSave(folders.privateDir());
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(nlohmann::json::parse(printed.out), nlohmann::json::parse(R"({
        "ini": {"type": "P", "value": "1"},
        "op": {"type": "P", "value": "1"}
    })"));
    EXPECT_EQ(dataFiles(), before);
    // Released only after the comparison, since closing folds the log into the save and would
    // change the files by itself.
    MySqlLite::releaseAll();
}
