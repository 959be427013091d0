#pragma once

#include "RecordBatch.h"

#include <string>

namespace server {

// Where the records are kept. Called from the record store's writer thread only.
class RecordBackend {
public:
    virtual ~RecordBackend() = default;
    // Writes the whole batch in one transaction, or nothing; true once it is durable.
    // `newDevices` counts the push tokens never seen before.
    virtual bool write(const RecordBatch& batch, long long& newDevices, std::string& error) = 0;
    // Everything stored, the daily counts of rolled-up ad loads included.
    virtual bool count(Stats& stats, std::string& error) = 0;
    // Folds the ad loads from before `before` (seconds since the epoch) into daily counts.
    virtual bool rollUp(long long before, std::string& error) = 0;
};

}  // namespace server
