#pragma once

#include "RecordBackend.h"

#include <pqxx/connection>

#include <memory>
#include <string>

namespace server {

// The records in a PostgreSQL database that many servers can share. Each batch is one
// transaction, its rows sent with COPY; a lost connection is opened again at the next batch.
class PostgresRecords : public RecordBackend {
public:
    static std::unique_ptr<PostgresRecords> open(const std::string& address, std::string& error);
    ~PostgresRecords() override;
    PostgresRecords(const PostgresRecords&) = delete;
    PostgresRecords& operator=(const PostgresRecords&) = delete;

    bool write(const RecordBatch& batch, long long& newDevices, std::string& error) override;
    bool count(Stats& stats, std::string& error) override;
    bool rollUp(long long before, std::string& error) override;

private:
    explicit PostgresRecords(std::string address) : address_(std::move(address)) {}
    bool connect(std::string& error);

    std::string address_;
    std::unique_ptr<pqxx::connection> connection_;
};

}  // namespace server
