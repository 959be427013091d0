#pragma once

#include "support/TempDir.h"

#include <memory>
#include <string>

namespace server_test {

// A PostgreSQL server of the test's own: a fresh cluster made with initdb in a temporary
// folder, started with pg_ctl on a free loopback port, stopped and removed at the end. As
// root, PostgreSQL's own rule, it runs as "nobody".
class PostgresServer {
public:
    // Empty when this machine has no PostgreSQL server programs (the reason is in `why`).
    static std::unique_ptr<PostgresServer> start(std::string& why);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // postgresql://kabemi@127.0.0.1:<port>/postgres
    const std::string& address() const { return address_; }

private:
    PostgresServer() = default;
    std::string run(const std::string& program, const std::string& arguments) const;

    std::unique_ptr<TempDir> dir_;
    std::string bin_;
    std::string address_;
    bool started_ = false;
};

}  // namespace server_test
