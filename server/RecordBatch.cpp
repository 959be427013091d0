#include "RecordBatch.h"

namespace server {
namespace {

void countPages(std::map<std::string, long long, std::less<>>& byPage, const std::vector<AdRow>& rows, long long sign) {
    for (const AdRow& row : rows) {
        auto found = byPage.find(row.page);
        if (found == byPage.end()) found = byPage.emplace(row.page, 0).first;
        found->second += sign;
    }
}

}  // namespace

void Stats::count(const RecordBatch& batch, long long sign) {
    for (const InstallRow& row : batch.installs) installsByOs[row.os] += sign;
    countPages(adLoadsByPage, batch.adLoads, sign);
    countPages(adClicksByPage, batch.adClicks, sign);
    pushRegistrations += sign * static_cast<long long>(batch.pushRegistrations.size());
    videoSettingsRequests += sign * static_cast<long long>(batch.videoRequests.size());
}

}  // namespace server
