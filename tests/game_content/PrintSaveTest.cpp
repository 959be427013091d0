/*
 * Runs the command that prints the save data inside the test process and checks its exit code,
 * standard output and standard error. One test writes a store, releases it and compares the
 * printed JSON; the other spoils the database files and expects only an error message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../../src/app/Commands.h"
#include "ContentTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Printed {
    int code;
    std::string out, err;
};

// Swaps the buffers of cout and cerr for local ones during the call. The old buffers must be
// restored before returning, since the local streams die here and later output would go to freed
// memory.
Printed printSave(const fs::path& dataDir) {
    app::Options options;
    options.printSave = true;
    options.dataDir = dataDir.string();
    std::stringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    int code = app::runPrintSave(options);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(PrintSave, EveryKeyWithItsTypeAndValue) {
    TempDir dir;
    DatabaseSite site;
    site.privateDir = dir / "data";
    site.installedDir = KABEMI_INSTALLED_DIR;
    // Reports a fixed 2^40 bytes free, so the outcome does not depend on the disk of the machine
    // running the test.
    site.freeSpace = [](const fs::path&) { return 1ULL << 40; };
    MySqlLite* store = MySqlLite::getLocal(site, "kabemi");
    store->data["ini"] = 1;
    store->data["flag"] = true;
    store->data["stagesStatus"] = StoreValue::vector(StoreValue::Elem::Int, {0, 1, 3});
    store->data["pairs"] = StoreValue::list({StoreValue::list({"a", 2})});
    store->flush();
    // The store must be flushed and released first, because the command opens the same file for
    // itself.
    MySqlLite::releaseAll();

    Printed printed = printSave(dir / "data");
    ASSERT_EQ(printed.code, 0) << printed.err;
    nlohmann::json json = nlohmann::json::parse(printed.out);
    // Each key carries a type tag. The number 1 and the 2 inside the nested list come back as
    // texts, whereas the flag stays a boolean and the typed list keeps real numbers.
    EXPECT_EQ(json, nlohmann::json::parse(R"({
        "ini": {"type": "P", "value": "1"},
        "flag": {"type": "P", "value": true},
        "stagesStatus": {"type": "VI", "value": [0, 1, 3]},
        "pairs": {"type": "AA", "value": [["a", "2"]]}
    })"));
}

TEST(PrintSave, AStoreThatCannotBeOpenedPrintsTheMessage) {
    TempDir dir;
    fs::create_directories(dir / "data");
    writeFile(dir / "data" / "kabemiDB.db", std::string(8192, '#'));
    // The backup is spoiled too, so neither file can supply save data.
    writeFile(dir / "data" / "kabemiDB_BACKUP.db", std::string(8192, '#'));
    Printed printed = printSave(dir / "data");
    EXPECT_NE(printed.code, 0);
    // Nothing may reach standard output on failure, or a reader of the JSON would receive a broken
    // document.
    EXPECT_TRUE(printed.out.empty());
    EXPECT_NE(printed.err.find("\n エラーコード：1　\tセーブデータの読み込みに失敗しました。\n"), std::string::npos) << printed.err;
}
