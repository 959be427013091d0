#include "PostgresRecords.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <tuple>
#include <vector>

namespace server {
namespace {

// Servers starting together would race to make the tables; the lock lets one make them.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(4201402);
CREATE TABLE IF NOT EXISTS installs(
  id BIGSERIAL PRIMARY KEY, os INTEGER NOT NULL, ram BIGINT NOT NULL, at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS ad_loads(
  id BIGSERIAL PRIMARY KEY, page TEXT NOT NULL, creative TEXT NOT NULL, xram BIGINT NOT NULL,
  ad_id TEXT NOT NULL, app_id INTEGER NOT NULL, at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS ad_loads_at ON ad_loads(at);
CREATE TABLE IF NOT EXISTS ad_load_days(
  day BIGINT NOT NULL, page TEXT NOT NULL, creative TEXT NOT NULL, app_id INTEGER NOT NULL,
  loads BIGINT NOT NULL, PRIMARY KEY(day, page, creative, app_id));
CREATE TABLE IF NOT EXISTS ad_clicks(
  id BIGSERIAL PRIMARY KEY, page TEXT NOT NULL, creative TEXT NOT NULL, xram BIGINT NOT NULL,
  ad_id TEXT NOT NULL, app_id INTEGER NOT NULL, at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS push_registrations(
  id BIGSERIAL PRIMARY KEY, registration_id TEXT NOT NULL, app_id TEXT NOT NULL,
  client_id TEXT NOT NULL, apn_div TEXT NOT NULL, at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS push_devices(registration_id TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS video_settings_requests(
  id BIGSERIAL PRIMARY KEY, app_id INTEGER NOT NULL, at BIGINT NOT NULL);
)sql";

const std::vector<std::string> kAdColumns{"page", "creative", "xram", "ad_id", "app_id", "at"};

void copyAds(pqxx::work& work, const std::string& table, const std::vector<AdRow>& rows) {
    if (rows.empty()) return;
    pqxx::stream_to stream(work, table, kAdColumns);
    for (const AdRow& r : rows) stream << std::make_tuple(r.page, r.creative, r.xram, r.adId, r.appId, r.at);
    stream.complete();
}

// Tokens in one order, so that two servers adding the same ones cannot deadlock.
std::vector<std::string> sortedTokens(const std::vector<PushRow>& rows) {
    std::vector<std::string> tokens;
    for (const PushRow& r : rows) tokens.push_back(r.registrationId);
    std::sort(tokens.begin(), tokens.end());
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    return tokens;
}

void addCounts(pqxx::work& work, const std::string& sql, std::map<std::string, long long, std::less<>>& counts) {
    for (const auto& row : work.exec(sql)) counts[row[0].as<std::string>()] += row[1].as<long long>();
}

}  // namespace

std::unique_ptr<PostgresRecords> PostgresRecords::open(const std::string& address, std::string& error) {
    std::unique_ptr<PostgresRecords> records(new PostgresRecords(address));
    if (!records->connect(error)) return nullptr;
    try {
        pqxx::work work(*records->connection_);
        work.exec(kSchema);
        work.commit();
    } catch (const std::exception& e) {
        error = std::string("cannot set up the PostgreSQL records: ") + e.what();
        return nullptr;
    }
    return records;
}

PostgresRecords::~PostgresRecords() = default;

// The address is left out of the message: it may hold a password.
bool PostgresRecords::connect(std::string& error) {
    if (connection_ && connection_->is_open()) return true;
    try {
        connection_ = std::make_unique<pqxx::connection>(address_);
        connection_->prepare("device", "INSERT INTO push_devices(registration_id) VALUES($1) ON CONFLICT DO NOTHING");
        return true;
    } catch (const std::exception& e) {
        connection_.reset();
        error = std::string("cannot reach the PostgreSQL records: ") + e.what();
        return false;
    }
}

bool PostgresRecords::write(const RecordBatch& batch, long long& newDevices, std::string& error) {
    if (!connect(error)) return false;
    try {
        pqxx::work work(*connection_);
        if (!batch.installs.empty()) {
            pqxx::stream_to stream(work, "installs", std::vector<std::string>{"os", "ram", "at"});
            for (const InstallRow& r : batch.installs) stream << std::make_tuple(r.os, r.ram, r.at);
            stream.complete();
        }
        copyAds(work, "ad_loads", batch.adLoads);
        copyAds(work, "ad_clicks", batch.adClicks);
        if (!batch.pushRegistrations.empty()) {
            pqxx::stream_to stream(work, "push_registrations",
                                   std::vector<std::string>{"registration_id", "app_id", "client_id", "apn_div", "at"});
            for (const PushRow& r : batch.pushRegistrations) {
                stream << std::make_tuple(r.registrationId, r.appId, r.clientId, r.apnDiv, r.at);
            }
            stream.complete();
        }
        long long added = 0;
        for (const std::string& token : sortedTokens(batch.pushRegistrations)) {
            added += work.exec_prepared("device", token).affected_rows();
        }
        if (!batch.videoRequests.empty()) {
            pqxx::stream_to stream(work, "video_settings_requests", std::vector<std::string>{"app_id", "at"});
            for (const VideoRequestRow& r : batch.videoRequests) stream << std::make_tuple(r.appId, r.at);
            stream.complete();
        }
        work.commit();
        newDevices = added;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        if (!connection_->is_open()) connection_.reset();
        return false;
    }
}

bool PostgresRecords::count(Stats& s, std::string& error) {
    if (!connect(error)) return false;
    try {
        pqxx::work work(*connection_);
        for (const auto& row : work.exec("SELECT os, COUNT(*) FROM installs GROUP BY os")) {
            s.installsByOs[row[0].as<int>()] = row[1].as<long long>();
        }
        addCounts(work, "SELECT page, COUNT(*) FROM ad_loads GROUP BY page", s.adLoadsByPage);
        addCounts(work, "SELECT page, SUM(loads) FROM ad_load_days GROUP BY page", s.adLoadsByPage);
        addCounts(work, "SELECT page, COUNT(*) FROM ad_clicks GROUP BY page", s.adClicksByPage);
        s.pushRegistrations = work.exec1("SELECT COUNT(*) FROM push_registrations")[0].as<long long>();
        s.pushDevices = work.exec1("SELECT COUNT(*) FROM push_devices")[0].as<long long>();
        s.videoSettingsRequests = work.exec1("SELECT COUNT(*) FROM video_settings_requests")[0].as<long long>();
        work.commit();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The rows leave ad_loads in the statement that counts them, so two servers rolling up at
// once count each row once.
bool PostgresRecords::rollUp(long long before, std::string& error) {
    if (!connect(error)) return false;
    try {
        pqxx::work work(*connection_);
        work.exec(
            "WITH gone AS (DELETE FROM ad_loads WHERE at < " + work.quote(before) +
            " RETURNING at, page, creative, app_id)"
            " INSERT INTO ad_load_days(day, page, creative, app_id, loads)"
            " SELECT at / 86400, page, creative, app_id, COUNT(*) FROM gone GROUP BY 1, 2, 3, 4"
            " ON CONFLICT(day, page, creative, app_id) DO UPDATE SET loads = ad_load_days.loads + excluded.loads");
        work.commit();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace server
