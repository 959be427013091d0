#pragma once

#include <map>
#include <string>
#include <vector>

namespace server {

struct InstallRow {
    int os = 0;  // 1 iOS, 2 any other
    long long ram = 0;
    long long at = 0;  // seconds since the epoch
};

struct AdRow {
    std::string page;      // "fotter", "600_500", "house", "wall", ...
    std::string creative;  // id of the creative or app
    long long xram = 0;
    std::string adId;
    int appId = 0;
    long long at = 0;
};

struct PushRow {
    std::string registrationId;
    std::string appId;
    std::string clientId;
    std::string apnDiv;
    long long at = 0;
};

struct VideoRequestRow {
    int appId = 0;
    long long at = 0;
};

// Rows written together, in one transaction. Cleared rather than dropped between batches,
// so its vectors keep their room.
struct RecordBatch {
    std::vector<InstallRow> installs;
    std::vector<AdRow> adLoads;
    std::vector<AdRow> adClicks;
    std::vector<PushRow> pushRegistrations;
    std::vector<VideoRequestRow> videoRequests;

    bool empty() const { return rows() == 0; }
    std::size_t rows() const {
        return installs.size() + adLoads.size() + adClicks.size() + pushRegistrations.size() + videoRequests.size();
    }
    // Moves the rows of `other` to the end of this batch's and clears it.
    void takeFrom(RecordBatch& other);
    void clear() {
        installs.clear();
        adLoads.clear();
        adClicks.clear();
        pushRegistrations.clear();
        videoRequests.clear();
    }
};

struct Stats {
    std::map<int, long long> installsByOs;  // os code of the report: 1 iOS, 2 any other
    std::map<std::string, long long, std::less<>> adLoadsByPage;
    std::map<std::string, long long, std::less<>> adClicksByPage;
    long long pushRegistrations = 0;
    long long pushDevices = 0;
    long long videoSettingsRequests = 0;

    // Counts the rows of `batch` in (`sign` 1) or out again (-1); devices are the store's.
    void count(const RecordBatch& batch, long long sign);
    // Adds the counts of `other`; a page it counts nothing for is not added.
    void add(const Stats& other);
    // Every count back to nothing, the pages kept, so that counting them again allocates nothing.
    void zero();
};

}  // namespace server
