#include "RecordStore.h"

#include "PostgresRecords.h"
#include "SqliteRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace server {
namespace {

constexpr long long kDay = 24 * 60 * 60;
constexpr std::size_t kFailuresKept = 1024;
constexpr std::size_t kMostLanes = 64;

long long nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<RecordBackend> openRecordBackend(const std::string& database, const std::filesystem::path& dataDir,
                                                 std::string& error) {
    if (database.empty()) return SqliteRecords::open(dataDir / "kabemi-server.db", error);
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) {
        return PostgresRecords::open(database, error);
    }
    error = "database: not a postgresql:// address";
    return nullptr;
}

std::unique_ptr<RecordStore> RecordStore::open(std::unique_ptr<RecordBackend> backend, int keepAdLoadsDays,
                                               std::size_t maxBacklog, std::string& error,
                                               std::chrono::milliseconds rollUpEvery) {
    const long long keepSeconds = static_cast<long long>(keepAdLoadsDays) * kDay;
    Stats stored;
    if (!backend->rollUp(nowSeconds() - keepSeconds, error) || !backend->count(stored, error)) return nullptr;
    return std::unique_ptr<RecordStore>(
        new RecordStore(std::move(backend), std::move(stored), keepSeconds, maxBacklog, rollUpEvery));
}

RecordStore::RecordStore(std::unique_ptr<RecordBackend> backend, Stats stored, long long keepSeconds,
                         std::size_t maxBacklog, std::chrono::milliseconds rollUpEvery)
    : backend_(std::move(backend)),
      keepSeconds_(keepSeconds),
      maxBacklog_(maxBacklog),
      rollUpEvery_(rollUpEvery),
      counts_(std::move(stored)) {
    const std::size_t lanes = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostLanes);
    for (std::size_t i = 0; i < lanes; ++i) lanes_.push_back(std::make_unique<Lane>());
    writer_ = std::thread([this] { writeLoop(); });
}

RecordStore::~RecordStore() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    queued_.notify_one();
    writer_.join();
}

// Each thread keeps to one lane. Which one only spreads the threads out: any lane is right.
RecordStore::Lane& RecordStore::lane() {
    static std::atomic<std::size_t> threadsSeen{0};
    thread_local const std::size_t home = threadsSeen++;
    return *lanes_[home % lanes_.size()];
}

template <typename Add>
std::uint64_t RecordStore::queue(bool report, Add add) {
    const long long at = nowSeconds();
    Lane& lane = this->lane();
    std::uint64_t batch;
    bool first;
    {
        std::lock_guard lock(lane.mutex);
        add(lane.pending, lane.queued, at);
        first = queuedRows_++ == 0;
        const bool behind = ++backlog_ > maxBacklog_;
        batch = report || behind ? lane.batch : 0;
    }
    // The writer only ever waits for empty lanes; taking its lock before waking it means it
    // cannot be between seeing them empty and waiting.
    if (first) {
        { std::lock_guard lock(mutex_); }
        queued_.notify_one();
    }
    return batch;
}

namespace {

void countPage(std::map<std::string, long long, std::less<>>& byPage, std::string_view page) {
    auto found = byPage.find(page);
    if (found == byPage.end()) found = byPage.emplace(page, 0).first;
    ++found->second;
}

}  // namespace

std::uint64_t RecordStore::recordAdLoad(const AdEvent& e) {
    return queue(false, [&](RecordBatch& b, Stats& s, long long at) {
        b.adLoads.push_back({std::string(e.page), std::string(e.creative), e.xram, std::string(e.adId), e.appId, at});
        countPage(s.adLoadsByPage, e.page);
    });
}

std::uint64_t RecordStore::recordAdClick(const AdEvent& e) {
    return queue(false, [&](RecordBatch& b, Stats& s, long long at) {
        b.adClicks.push_back({std::string(e.page), std::string(e.creative), e.xram, std::string(e.adId), e.appId, at});
        countPage(s.adClicksByPage, e.page);
    });
}

std::uint64_t RecordStore::recordVideoSettingsRequest(int appId) {
    return queue(false, [&](RecordBatch& b, Stats& s, long long at) {
        b.videoRequests.push_back({appId, at});
        ++s.videoSettingsRequests;
    });
}

std::uint64_t RecordStore::recordInstall(int os, long long ram) {
    return queue(true, [&](RecordBatch& b, Stats& s, long long at) {
        b.installs.push_back({os, ram, at});
        ++s.installsByOs[os];
    });
}

std::uint64_t RecordStore::recordPushRegistration(const PushRegistration& r) {
    return queue(true, [&](RecordBatch& b, Stats& s, long long at) {
        b.pushRegistrations.push_back(
            {std::string(r.registrationId), std::string(r.appId), std::string(r.clientId), std::string(r.apnDiv), at});
        ++s.pushRegistrations;
    });
}

void RecordStore::whenWritten(std::uint64_t ticket, Written done) {
    std::unique_lock lock(mutex_);
    if (ticket > finished_) {
        waiters_.emplace_back(ticket, std::move(done));
        return;
    }
    const bool durable = failed_.count(ticket) == 0;
    lock.unlock();
    done(durable);
}

Stats RecordStore::stats() {
    std::lock_guard lock(mutex_);
    Stats all = counts_;
    for (auto& lane : lanes_) {
        std::lock_guard laneLock(lane->mutex);
        all.add(lane->queued);
    }
    return all;
}

// A roll-up that is due goes first: under steady load rows are always queued, and the old
// ad loads must still leave.
void RecordStore::writeLoop() {
    using Clock = std::chrono::steady_clock;
    auto nextRollUp = Clock::now() + rollUpEvery_;
    std::unique_lock lock(mutex_);
    while (true) {
        queued_.wait_until(lock, nextRollUp, [this] { return closing_ || queuedRows_ > 0; });
        if (!closing_ && Clock::now() >= nextRollUp) {
            rollUpAndRecount(lock);
            nextRollUp = Clock::now() + rollUpEvery_;
        } else if (queuedRows_ > 0) {
            writeOne(lock);
        } else if (closing_) {
            return;  // everything is written
        }
    }
}

// Called and returning with `lock` held; writes the rows of every lane without it. Each lane
// is held only to trade its batch for an empty one, with their counts going to counts_.
void RecordStore::writeOne(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t batch = nextBatch_++;
    for (auto& lane : lanes_) {
        std::lock_guard laneLock(lane->mutex);
        std::swap(lane->pending, lane->taken);
        lane->batch = batch + 1;
        queuedRows_ -= lane->taken.rows();
        counts_.add(lane->queued);
        lane->queued.zero();
    }
    lock.unlock();
    for (auto& lane : lanes_) writing_.takeFrom(lane->taken);
    long long newDevices = 0;
    std::string error;
    const bool durable = backend_->write(writing_, newDevices, error);
    if (!durable) std::fprintf(stderr, "kabemi-server: records not written: %s\n", error.c_str());
    lock.lock();
    if (durable) {
        counts_.pushDevices += newDevices;
    } else {
        counts_.count(writing_, -1);
        failed_.insert(batch);
        if (failed_.size() > kFailuresKept) failed_.erase(failed_.begin());
    }
    finished_ = batch;
    backlog_ -= writing_.rows();
    // Those waiting are for this batch or for the one filling now.
    std::vector<std::pair<std::uint64_t, Written>> waiting;
    waiting.swap(waiters_);
    std::vector<Written> ready;
    for (auto& [ticket, done] : waiting) {
        if (ticket <= batch) {
            ready.push_back(std::move(done));
        } else {
            waiters_.emplace_back(ticket, std::move(done));
        }
    }
    lock.unlock();
    for (Written& done : ready) done(durable);
    writing_.clear();
    lock.lock();
}

// Called and returning with `lock` held; works on the backend without it. Only this thread
// writes, so what is stored and what is queued make up every row once.
void RecordStore::rollUpAndRecount(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::string error;
    if (!backend_->rollUp(nowSeconds() - keepSeconds_, error)) {
        std::fprintf(stderr, "kabemi-server: ad loads not rolled up: %s\n", error.c_str());
    }
    Stats stored;
    const bool counted = backend_->count(stored, error);
    if (!counted) std::fprintf(stderr, "kabemi-server: records not counted: %s\n", error.c_str());
    lock.lock();
    // The rows still in the lanes are counted there.
    if (counted) counts_ = std::move(stored);
}

}  // namespace server
