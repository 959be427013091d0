/*
 * Runs real servers for the tests and takes their answers and records apart. RunningServer loads a
 * configuration, starts on a free port and hands out HTTP clients for it; startError covers
 * configurations whose start should fail. recordRows reads the SQLite file directly, past the
 * server, and the remaining functions pull titles, links, styles and form pairs out of response
 * bodies. Setup problems are thrown as exceptions, because GoogleTest's fatal assertions cannot be
 * used in constructors or in functions that return a value.
 */
#include "ServerHarness.h"

#include "server/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <algorithm>

namespace server_test {

RunningServer::RunningServer(const std::string& overrides, std::filesystem::path dataDir) {
    if (dataDir.empty()) {
        // Without a given folder the object owns a temporary one, so servers do not share records
        // unless a test passes the same path twice.
        ownDir_ = std::make_unique<TempDir>();
        dataDir = ownDir_->path();
    }
    dataDir_ = dataDir;
    std::string error;
    auto config = server::loadConfig(overrides, error);
    if (!config) throw std::runtime_error("configuration refused: " + error);
    server_ = std::make_unique<server::Server>(std::move(*config), dataDir_);
    if (!server_->start(0)) throw std::runtime_error("server did not start: " + server_->error());
}

// The server goes first, while the temporary folder it may be using still exists.
RunningServer::~RunningServer() { server_.reset(); }

httplib::Client RunningServer::client() const {
    httplib::Client c("127.0.0.1", server_->port());
    // Targets in the tests are already escaped, or broken on purpose; encoding them again would
    // turn a % into %25.
    c.set_url_encode(false);
    c.set_read_timeout(10, 0);
    return c;
}

httplib::Result RunningServer::get(const std::string& target, const httplib::Headers& headers) {
    return client().Get(target.c_str(), headers);
}

// Sends no token, so this throws on a server with admin.token set; tests of such servers call get
// with an Authorization header.
nlohmann::json RunningServer::stats() {
    auto res = get("/admin/stats");
    if (!res || res->status != 200) throw std::runtime_error("no statistics");
    return nlohmann::json::parse(res->body);
}

std::string startError(const std::string& overrides) {
    std::string error;
    auto config = server::loadConfig(overrides, error);
    // A refused configuration throws, so a returned text stands only for a failed start.
    if (!config) throw std::runtime_error("configuration refused: " + error);
    TempDir dir;
    server::Server refused(std::move(*config), dir.path());
    return refused.start(0) ? std::string() : refused.error();
}

std::vector<std::vector<std::string>> recordRows(const std::filesystem::path& dataDir, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    const auto file = dataDir / "kabemi-server.db";
    // Read-only mode does not create a missing file, so a wrong folder gives an error instead of
    // an empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* statement = nullptr;
    // A statement that cannot be prepared gives no rows rather than an exception.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                // A NULL column comes back as a null pointer and is stored as an empty string, so
                // the two look alike to the caller.
                row.emplace_back(text ? text : "");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

namespace {

// The text between `open` and the next `close` after `from`; empty when either is missing.
std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t& from) {
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos) return from = std::string::npos, std::string();
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string::npos) return from = std::string::npos, std::string();
    // Leaves the cursor behind the closing text, ready for the next call. In "<title>Hi</title>"
    // the start is 0 and the end 9, the result is the 2 characters from position 7, and the cursor
    // becomes 17.
    from = end + close.size();
    return text.substr(start + open.size(), end - start - open.size());
}

}  // namespace

std::string pageTitle(const std::string& html) {
    std::size_t from = 0;
    return between(html, "<title>", "</title>", from);
}

std::vector<std::string> linkTargets(const std::string& html) {
    std::vector<std::string> targets;
    std::size_t from = 0;
    while (true) {
        std::string href = between(html, "<a href=\"", "\"", from);
        // An empty href is a valid result, so the cursor and not the text tells when the links
        // have run out.
        if (from == std::string::npos) return targets;
        std::string target;
        for (std::size_t at = 0; at < href.size();) {
            // The & that begins an entity is copied and the other four characters are skipped, so
            // "x=1&amp;y=2" becomes "x=1&y=2". Other entities stay as they are.
            const bool entity = href.compare(at, 5, "&amp;") == 0;
            target += href[at];
            at += entity ? 5 : 1;
        }
        targets.push_back(target);
    }
}

std::string bodyStyle(const std::string& html) {
    std::size_t from = html.find("<body");
    if (from == std::string::npos) return {};
    return between(html, " style=\"", "\"", from);
}

std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // With <= an empty text gives one pair of empty strings, and so does the part after a trailing
    // &.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        std::string pair = text.substr(start, end - start);
        // This must come before percent-decoding, so that an encoded plus survives: "b+c%2Bd"
        // becomes "b c+d".
        std::replace(pair.begin(), pair.end(), '+', ' ');
        const std::size_t equals = pair.find('=');
        auto key = server::percentDecode(pair.substr(0, equals));
        // A part without an equals sign becomes a name with an empty value.
        auto value = server::percentDecode(equals == std::string::npos ? "" : pair.substr(equals + 1));
        if (!key || !value) throw std::runtime_error("not form encoding: " + pair);
        pairs.emplace_back(*key, *value);
        start = end + 1;
    }
    return pairs;
}

}  // namespace server_test
