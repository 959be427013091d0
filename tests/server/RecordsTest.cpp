/*
 * Checks that recorded requests outlive a server and that old ad loads are turned into daily
 * counts, first in the SQLite record file and then in PostgreSQL. The restart tests follow one
 * pattern: a first server runs and is destroyed, rows are added or checked directly in the
 * database, and a second server starts on the same storage. The second server's statistics must
 * include what came before, while direct SQL shows in which form the records are held.
 */
#include "PostgresServer.h"
#include "ServerHarness.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <chrono>

namespace {

using server_test::RunningServer;

constexpr long long kDay = 24 * 60 * 60;

long long now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int statusOf(RunningServer& server, const std::string& target) {
    const auto res = server.get(target);
    return res ? res->status : -1;
}

// Ad loads of 40 and 41 days ago: past the 30 days kept as rows.
std::string oldAdLoads(long long at) {
    const std::string old = std::to_string(at - 40 * kDay);
    const std::string older = std::to_string(at - 41 * kDay);
    // Two fotter loads fall on one day and a third on the day before, with one header load beside
    // them. Grouping by day, page and creative must therefore give counts of 2, 1 and 1.
    return "INSERT INTO ad_loads(page, creative, xram, ad_id, app_id, at) VALUES"
           "('fotter', 'cat-cafe', 1, 'a', 142, " +
           old + "), ('fotter', 'cat-cafe', 2, 'b', 142, " + old + "), ('fotter', 'cat-cafe', 3, 'c', 142, " + older +
           "), ('header', 'word-tower', 4, 'd', 142, " + old + ")";
}

void execSqlite(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ needs a void function and leaves only this one, so the calling test carries on
    // after a failed open.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const std::string kFooter = "/ad/kabemi/kabemi_fotter.php?app_id=142&d_w=640&xram=5&ad_id=new";

TEST(ServerRecordsRollUp, OldAdLoadsBecomeDailyCountsAndStillCount) {
    TempDir dir;
    { RunningServer first({}, dir.path()); }
    // The insert needs the ad_loads table, which exists because a first server has already started
    // and ended on this folder.
    execSqlite(dir.path() / "kabemi-server.db", oldAdLoads(now()));
    RunningServer second({}, dir.path());
    ASSERT_EQ(statusOf(second, kFooter), 200);
    const auto stats = second.stats();
    // Three old loads that are now held as counts, plus the one just requested.
    EXPECT_EQ(stats["ad_loads"]["fotter"], 4);
    EXPECT_EQ(stats["ad_loads"]["header"], 1);
    second.server().stop();
    EXPECT_EQ(server_test::recordRows(dir.path(), "SELECT ad_id FROM ad_loads"),
              (std::vector<std::vector<std::string>>{{"new"}}));
    // Integer division turns seconds into a day number: 1700000000 / 86400 gives 19675, so a load
    // of 40 days earlier belongs to day 19635.
    const std::string day = std::to_string((now() - 40 * kDay) / kDay);
    const std::string dayBefore = std::to_string((now() - 41 * kDay) / kDay);
    EXPECT_EQ(
        server_test::recordRows(dir.path(), "SELECT day, page, creative, loads FROM ad_load_days ORDER BY day, page"),
        (std::vector<std::vector<std::string>>{{dayBefore, "fotter", "cat-cafe", "1"},
                                               {day, "fotter", "cat-cafe", "2"},
                                               {day, "header", "word-tower", "1"}}));
}

// Every test here gets a PostgreSQL server of its own.
class ServerPostgresRecords : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        postgres_ = server_test::PostgresServer::start(why);
        // A skip in SetUp keeps the test body from running, so the tests may use postgres_ without
        // a null check.
        if (!postgres_) GTEST_SKIP() << why;
    }
    std::string overrides() const { return "database: " + postgres_->address(); }
    long long rows(const std::string& sql) {
        // Opens its own connection for each query. exec1 throws unless exactly one row comes back,
        // which fits the COUNT and SUM queries used here.
        pqxx::connection connection(postgres_->address());
        pqxx::work work(connection);
        return work.exec1(sql)[0].as<long long>();
    }
    // Belongs to the fixture, so it outlives the servers that a test body creates as locals.
    std::unique_ptr<server_test::PostgresServer> postgres_;
};

// Neither server is given a data folder, so each has a temporary one of its own, and whatever the
// second knows of the first must have come through PostgreSQL.
TEST_F(ServerPostgresRecords, KeepEveryKindOfRecordAcrossARestart) {
    {
        RunningServer first(overrides());
        ASSERT_EQ(statusOf(first, "/install/kabemi_install.php?os=1&ram=2"), 200);
        ASSERT_EQ(statusOf(first, kFooter), 200);
        ASSERT_EQ(statusOf(first, "/ad/kabemi/landing.php?page=fotter&id=cat-cafe&xram=1"), 200);
        ASSERT_EQ(statusOf(first, "/APN/regist.php?registration_id=tok&app_id=vx-kabemi&client_id=1&apn_div=p"), 200);
        ASSERT_EQ(statusOf(first, "/APN/regist.php?registration_id=tok&app_id=vx-kabemi&client_id=1&apn_div=p"), 200);
        ASSERT_EQ(statusOf(first, "/api_v1/get_reword_ver2.php?app_id=142&xram=1"), 200);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM installs WHERE os = 1 AND ram = 2"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ad_loads WHERE ad_id = 'new'"), 1);
    RunningServer second(overrides());
    ASSERT_EQ(statusOf(second, "/install/kabemi_install.php?os=2&ram=2"), 200);
    const auto stats = second.stats();
    EXPECT_EQ(stats["installs"]["ios"], 1);
    EXPECT_EQ(stats["installs"]["other"], 1);
    EXPECT_EQ(stats["ad_loads"]["fotter"], 1);
    EXPECT_EQ(stats["ad_clicks"]["fotter"], 1);
    // The same token was registered twice: two registrations, one device.
    EXPECT_EQ(stats["push_registrations"]["total"], 2);
    EXPECT_EQ(stats["push_registrations"]["devices"], 1);
    EXPECT_EQ(stats["video_settings_requests"], 1);
}

TEST_F(ServerPostgresRecords, RollOldAdLoadsUpIntoDailyCounts) {
    { RunningServer first(overrides()); }
    {
        pqxx::connection connection(postgres_->address());
        pqxx::work work(connection);
        work.exec(oldAdLoads(now()));
        // Without the commit, the transaction would roll back when it is destroyed and the second
        // server would find no old rows.
        work.commit();
    }
    RunningServer second(overrides());
    EXPECT_EQ(second.stats()["ad_loads"]["fotter"], 3);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ad_loads"), 0);
    EXPECT_EQ(rows("SELECT SUM(loads) FROM ad_load_days"), 4);
}

// startError throws when the configuration itself is refused, so the text checked here comes from
// the start.
TEST_F(ServerPostgresRecords, AnUnreachableDatabaseStopsTheStart) {
    const std::string error = server_test::startError("database: postgresql://kabemi@127.0.0.1:1/postgres");
    EXPECT_NE(error.find("PostgreSQL"), std::string::npos) << error;
}

}  // namespace
