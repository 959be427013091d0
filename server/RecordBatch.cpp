#include "RecordBatch.h"

#include <iterator>

namespace server {
namespace {

void countPages(std::map<std::string, long long, std::less<>>& byPage, const std::vector<AdRow>& rows, long long sign) {
    for (const AdRow& row : rows) {
        auto found = byPage.find(row.page);
        if (found == byPage.end()) found = byPage.emplace(row.page, 0).first;
        found->second += sign;
    }
}

template <typename Row>
void moveRows(std::vector<Row>& to, std::vector<Row>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

template <typename Map>
void addCounts(Map& to, const Map& from) {
    for (const auto& [key, n] : from) {
        if (n == 0) continue;
        auto found = to.find(key);
        if (found == to.end()) found = to.emplace(key, 0).first;
        found->second += n;
    }
}

template <typename Map>
void zeroCounts(Map& counts) {
    for (auto& entry : counts) entry.second = 0;
}

}  // namespace

void RecordBatch::takeFrom(RecordBatch& other) {
    moveRows(installs, other.installs);
    moveRows(adLoads, other.adLoads);
    moveRows(adClicks, other.adClicks);
    moveRows(pushRegistrations, other.pushRegistrations);
    moveRows(videoRequests, other.videoRequests);
}

void Stats::count(const RecordBatch& batch, long long sign) {
    for (const InstallRow& row : batch.installs) installsByOs[row.os] += sign;
    countPages(adLoadsByPage, batch.adLoads, sign);
    countPages(adClicksByPage, batch.adClicks, sign);
    pushRegistrations += sign * static_cast<long long>(batch.pushRegistrations.size());
    videoSettingsRequests += sign * static_cast<long long>(batch.videoRequests.size());
}

void Stats::add(const Stats& other) {
    addCounts(installsByOs, other.installsByOs);
    addCounts(adLoadsByPage, other.adLoadsByPage);
    addCounts(adClicksByPage, other.adClicksByPage);
    pushRegistrations += other.pushRegistrations;
    pushDevices += other.pushDevices;
    videoSettingsRequests += other.videoSettingsRequests;
}

void Stats::zero() {
    zeroCounts(installsByOs);
    zeroCounts(adLoadsByPage);
    zeroCounts(adClicksByPage);
    pushRegistrations = 0;
    pushDevices = 0;
    videoSettingsRequests = 0;
}

}  // namespace server
