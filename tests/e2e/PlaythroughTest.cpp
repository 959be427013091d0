// The whole game played by the driver from a fresh data folder, once straight through and once
// killed at random moments and started again each time, each run going on from its save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "playthrough/PlaythroughScript.h"
#include "playthrough/PlaythroughSource.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "system/store/OneSQL.h"
#include "system/store/StoreInspection.h"
#include "system/store/StoreJson.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kStoreName = "kabemi";

// How many times the interrupted playthrough is killed: KABEMI_PLAYTHROUGH_KILLS, 50 without it.
int killsWanted() {
    const char* set = std::getenv("KABEMI_PLAYTHROUGH_KILLS");
    return set ? std::max(1, std::atoi(set)) : 50;
}
// The time of the last suspend: it differs from run to run.
const char* const kTimeKey = "lastAppData";

fs::path userDatabase(const fs::path& dataDir) { return dataDir / OneSQL::userDatabaseName(kStoreName); }

// The save as the game would load it, {"key": {"type": ..., "value": ...}}; null when there is none.
nlohmann::json savedStore(const fs::path& dataDir) {
    StoreInspection save(userDatabase(dataDir), kStoreName);
    if (save.finding() != StoreInspection::Finding::Keys) return nullptr;
    nlohmann::json keys = StoreJson::keys(save.data());
    keys.erase(kTimeKey);
    return keys;
}

std::string integrityCheck(const fs::path& database) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open " + database.string();
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        answer = "no answer";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

// A stored number: plain numbers come back from the database as their texts.
std::optional<double> numberOf(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') return std::nullopt;
    return number;
}

// Numbers of `before` that `after` no longer holds: statuses and flags only rise, so a lower
// number, or a key gone, is a value lost.
int lostValues(const nlohmann::json& before, const nlohmann::json& after) {
    auto lower = [](const nlohmann::json& was, const nlohmann::json* now) {
        std::optional<double> w = numberOf(was);
        if (!w) return false;
        std::optional<double> n = now ? numberOf(*now) : std::nullopt;
        return !n || *n < *w;
    };
    int lost = 0;
    for (const auto& [key, entry] : before.items()) {
        const nlohmann::json& was = entry["value"];
        const nlohmann::json* now = after.contains(key) ? &after[key]["value"] : nullptr;
        if (!was.is_array()) {
            lost += lower(was, now) ? 1 : 0;
            continue;
        }
        for (std::size_t i = 0; i < was.size(); ++i)
            lost += lower(was[i], now && now->is_array() && i < now->size() ? &(*now)[i] : nullptr) ? 1 : 0;
    }
    return lost;
}

// The states a run has written whole, in order.
std::vector<nlohmann::json> snapshotsIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<nlohmann::json> states;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
        if (state.is_discarded() || !state.contains("saved")) continue;  // cut off mid-write
        state["saved"].erase(kTimeKey);
        states.push_back(std::move(state));
    }
    return states;
}

std::size_t filesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class PlaythroughTest : public ::testing::Test {
protected:
    // The script from where the save in `data` stands.
    fs::path writeScript(const fs::path& snapshots = {}, int rooms = 0) {
        StoreInspection save(userDatabase(data), kStoreName);
        bool fromSave = save.finding() == StoreInspection::Finding::Keys;
        PlaythroughScript::Options options;
        options.snapshots = snapshots;
        options.rooms = rooms;
        Progress progress = fromSave ? Progress(source().pro(), save.data()) : Progress(source().pro());
        fs::path script = dir / "playthrough.txt";
        std::ofstream(script) << PlaythroughScript(source(), std::move(progress), options).text();
        return script;
    }

    std::unique_ptr<ChildProcess> start(const fs::path& script) const {
        return std::make_unique<ChildProcess>(
            KABEMI_BIN, std::vector<std::string>{"--headless", "--script", script.string(), "--data-dir", data.string()},
            dir / "kabemi.log");
    }

    static const PlaythroughSource& source() {
        static const PlaythroughSource loaded(KABEMI_INSTALLED_DIR);
        return loaded;
    }

    TempDir dir{"playthrough"};
    fs::path data = dir / "data";
};

TEST_F(PlaythroughTest, TheToolWritesAScriptThatPlaysTheWholeGameFromAFreshDataFolder) {
    ASSERT_EQ(source().problems(), std::vector<std::string>{});
    fs::path script = dir / "written.txt";
    ChildProcess tool(KABEMI_PLAYTHROUGH_BIN, {"--out", script.string()}, dir / "tool.log");
    ASSERT_EQ(tool.wait(), 0) << tool.output();

    auto began = Clock::now();
    auto game = start(script);
    ASSERT_EQ(game->wait(), 0) << game->output();
    std::chrono::duration<double> took = Clock::now() - began;
    std::cout << "the whole playthrough took " << took.count() << " s\n";

    // The script checked the store as the game held it; the database on disk says the same.
    EXPECT_EQ(integrityCheck(userDatabase(data)), "ok");
    StoreInspection save(userDatabase(data), kStoreName);
    ASSERT_EQ(save.finding(), StoreInspection::Finding::Keys) << save.problem();
    EXPECT_EQ(save.data().get("endingFlg").toInt(), 1);
    EXPECT_EQ(save.data().get("begginWord").toInt(), 2) << "the keyword list's introduction was closed";
    for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage)
        EXPECT_EQ(save.data().get("stagesStatus")[static_cast<std::size_t>(stage)].toInt(), 3) << "room " << stage;
}

TEST_F(PlaythroughTest, KilledAtRandomMomentsItGoesOnFromItsSaveAndLosesNothing) {
    ASSERT_EQ(source().problems(), std::vector<std::string>{});
    const fs::path snapshots = dir / "snapshots";
    fs::create_directories(snapshots);
    // The straight run: the store to end with, how many states a whole run writes, and how long
    // it takes to its first.
    auto began = Clock::now();
    auto straight = start(writeScript(snapshots));
    double firstState = 0;
    while (!straight->exitedAlready()) {
        if (firstState == 0 && filesIn(snapshots) > 0)
            firstState = std::chrono::duration<double>(Clock::now() - began).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(straight->exitedAlready(), 0) << straight->output();
    const double whole = std::chrono::duration<double>(Clock::now() - began).count();
    const std::size_t states = filesIn(snapshots);
    const nlohmann::json reference = savedStore(data);
    fs::remove_all(data);

    // A run is killed after a random number of its states (each run starts over at the title),
    // about nine tenths of a whole run's between them, plus a random part of a state's time; or,
    // for a draw of none, at a random moment before its first state (the start-up, the first
    // save, the title).
    const int wanted = killsWanted();
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    const int most = std::max(1, static_cast<int>(2 * 0.9 * static_cast<double>(states) / wanted));
    std::uniform_int_distribution<int> statesBeforeKill(0, most);
    std::uniform_real_distribution<double> fraction(0, 1);
    const double stateTime = whole / static_cast<double>(std::max<std::size_t>(states, 1));
    std::cout << "seed " << seed << "; a straight run: " << whole << " s, " << states << " states, the first after "
              << firstState << " s\nkilled after (states + seconds):";

    nlohmann::json before = nlohmann::json::object();
    int kills = 0, lost = 0, broken = 0;
    while (kills < wanted) {
        fs::remove_all(snapshots);
        fs::create_directories(snapshots);
        int after = statesBeforeKill(random);
        double extra = fraction(random) * (after == 0 ? firstState : stateTime);
        auto run = start(writeScript(snapshots));
        while (filesIn(snapshots) < static_cast<std::size_t>(after) && !run->exitedAlready())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::duration<double>(extra));
        if (std::optional<int> code = run->exitedAlready()) {
            ASSERT_EQ(code, 0) << run->output();
            break;  // it played to the end before its moment came
        }
        ASSERT_TRUE(run->signal(SIGKILL));
        run->wait();
        ++kills;
        std::cout << " " << after << "+" << extra;
        if (integrityCheck(userDatabase(data)) != "ok") ++broken;
        nlohmann::json saved = savedStore(data);
        if (saved.is_null()) saved = nlohmann::json::object();  // killed before the first save
        // What the last state written whole said the database held, and what the runs before held.
        std::vector<nlohmann::json> written = snapshotsIn(snapshots);
        if (!written.empty()) lost += lostValues(written.back()["saved"], saved);
        lost += lostValues(before, saved);
        before = saved;
    }
    int cleared = 0;
    if (before.contains("EriasStatus"))
        for (const nlohmann::json& status : before["EriasStatus"]["value"]) cleared += numberOf(status) == 3 ? 1 : 0;
    std::cout << "\nkills: " << kills << ", lost flushed values: " << lost << ", broken databases: " << broken
              << "; by the last kill " << cleared << " of " << source().pro().questionLength << " questions were solved\n";

    auto last = start(writeScript());
    ASSERT_EQ(last->wait(), 0) << last->output();
    EXPECT_EQ(kills, wanted) << "a run played to the end before its moment came";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(integrityCheck(userDatabase(data)), "ok");
    EXPECT_EQ(savedStore(data), reference);
}

// Rooms 101 and 102 played, so that interstitial videos are paced; then the script of every advert,
// suspend and long-absence path.
TEST_F(PlaythroughTest, EveryAdvertSuspendAndAbsencePathIsCrossedOnce) {
    ASSERT_EQ(source().problems(), std::vector<std::string>{});
    auto rooms = start(writeScript({}, 2));
    ASSERT_EQ(rooms->wait(), 0) << rooms->output();
    auto adverts = start(fs::path(KABEMI_SOURCE_DIR) / "tests/e2e/scripts/advert_paths.txt");
    ASSERT_EQ(adverts->wait(), 0) << adverts->output();
    EXPECT_EQ(integrityCheck(userDatabase(data)), "ok");
}

}  // namespace
