#pragma once

#include "support/TempDir.h"

#include "server/Server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace server_test {

// A real server on a free loopback port, configured by YAML laid over the built-in text.
class RunningServer {
public:
    explicit RunningServer(const std::string& overrides = {}, std::filesystem::path dataDir = {});
    ~RunningServer();

    // Sends `target` exactly as written: no escaping by the client.
    httplib::Result get(const std::string& target, const httplib::Headers& headers = {});
    httplib::Client client() const;
    nlohmann::json stats();
    server::Server& server() { return *server_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::unique_ptr<TempDir> ownDir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<server::Server> server_;
};

// Why a server configured by `overrides` refuses to start (empty if it starts after all).
std::string startError(const std::string& overrides);

// Every row of `sql` run on the server's record file, each column as text.
std::vector<std::vector<std::string>> recordRows(const std::filesystem::path& dataDir, const std::string& sql);

std::string pageTitle(const std::string& html);
std::vector<std::string> linkTargets(const std::string& html);  // href values, &amp; undone
std::string bodyStyle(const std::string& html);                 // the body's style attribute
// The name=value pairs of a form-encoded text, decoded ("+" is a space there).
std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& text);

}  // namespace server_test
