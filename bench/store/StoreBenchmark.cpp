// The store's costs on a real database file: a flush that changes one key of the game's
// fifteen against a bare single-row UPDATE in its own transaction, a flush that changes
// nothing, and opening the store with the game's keys.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "SaveDataManager.h"
#include "system/store/MySqlLite.h"
#include "system/store/StoreCodec.h"

namespace fs = std::filesystem;

namespace {

// A scratch directory with its own copy of the master database. It must outlive the stores opened
// through its site(), so each benchmark declares it first.
class Folder {
public:
    Folder() {
        const char* base = std::getenv("KABEMI_TEST_TMP");
        fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(root);
        std::string pattern = (root / "bench-store-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern itself, so after the call pattern holds the
        // directory's real name.
        path = mkdtemp(pattern.data()) ? fs::path(pattern) : root;
        fs::copy_file(fs::path(KABEMI_INSTALLED_DIR) / "kabemiDB_Master.db", path / "kabemiDB_Master.db");
    }
    ~Folder() {
        // Stores are released before their files are deleted. The error_code overload keeps a
        // failed delete from throwing out of the destructor.
        MySqlLite::releaseAll();
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    DatabaseSite site() const {
        DatabaseSite site;
        site.privateDir = path / "private";
        site.installedDir = path;
        // A fixed 2^40 bytes (1 TiB) whatever the disk has, so results do not depend on the
        // machine's free space.
        site.freeSpace = [](const fs::path&) { return std::uint64_t(1) << 40; };
        return site;
    }
    fs::path path;
};

// The store as a player's game holds it: the first-run keys, progress and the later keys.
MySqlLite* gameStore(const Folder& folder) {
    MySqlLite* store = MySqlLite::getLocal(folder.site(), "kabemi");
    for (const char* key : {"ini", "op", "ed", "review", "bgmNg", "seNg", "begginWord", "install", "pushFlg"})
        store->data[key] = 1;
    store->data["lastAppData"] = 1766400000;
    SaveDataManager(*store).initData();
    return store;
}

void BM_FlushOneChangedKey(benchmark::State& state) {
    Folder folder;
    MySqlLite* store = gameStore(folder);
    int status = 0;
    for (auto _ : state) {
        // The value goes 3, 0, 3, 0, so each pass differs from the one before and the flush has a
        // change to write.
        store->data["EriasStatus"].set(5, status = 3 - status);
        store->flush();
    }
}

// The floor under a one-key flush: the same row written by hand, in its own transaction.
void BM_BareSingleRowUpdate(benchmark::State& state) {
    Folder folder;
    MySqlLite* store = gameStore(folder);
    sqlite3* db = MySqlLite::engine()->writeConnection();
    sqlite3_stmt *begin = nullptr, *update = nullptr, *commit = nullptr;
    // Prepared once, outside the loop, so that parsing the SQL is not timed.
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "UPDATE etc_data_kabemi SET value = ?, type = 'VI' WHERE key = 'EriasStatus'", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    StoreValue list = store->data["EriasStatus"];
    int status = 0;
    for (auto _ : state) {
        list.set(5, status = 3 - status);
        // Encoding stays inside the timed loop, so this floor includes turning the list into text.
        std::string text = StoreCodec::encode(list).text;
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_text(update, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
        // A BEGIN that failed also shows here, because COMMIT without an open transaction is an
        // error.
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    // Finalized before folder's destructor releases the stores, since SQLite cannot fully close a
    // connection that still has statements.
    sqlite3_finalize(begin);
    sqlite3_finalize(update);
    sqlite3_finalize(commit);
}

void BM_FlushUnchanged(benchmark::State& state) {
    Folder folder;
    MySqlLite* store = gameStore(folder);
    // Nothing sets a key in the loop, so from the second pass on there is no change to write.
    for (auto _ : state) store->flush();
}

void BM_OpenStoreWithTheGameKeys(benchmark::State& state) {
    Folder folder;
    gameStore(folder);
    // Drops the store that gameStore just filled, so the first timed pass has to open it again.
    MySqlLite::releaseAll();
    for (auto _ : state) {
        MySqlLite* store = MySqlLite::getLocal(folder.site(), "kabemi");
        benchmark::DoNotOptimize(store->data["EriasStatus"].size());
        state.PauseTiming();
        // Needed on each pass so the next getLocal opens anew; the pause keeps its cost out of the
        // figure.
        MySqlLite::releaseAll();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FlushOneChangedKey)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSingleRowUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlushUnchanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenStoreWithTheGameKeys)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
