#include "server/RecordStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using server::RecordBatch;
using server::RecordStore;
using server::Stats;

// What the test holds of a backend the store owns: writes wait at a gate and fail when told;
// counts give what the writes stored plus what the test adds, and can be held.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool fail = false;
    bool holdCounts = false;
    int countsHeld = 0;  // counts that reached a held gate
    int rollUps = 0;
    Stats stored;
    std::function<void()> duringWrite;  // called in every write, without the mutex

    void release(bool failing) {
        change([&] {
            open = true;
            fail = failing;
        });
    }
    template <typename Change>
    void change(Change apply) {
        std::lock_guard lock(mutex);
        apply();
        changed.notify_all();
    }
    template <typename Condition>
    bool waitFor(Condition condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    }
};

class GatedBackend : public server::RecordBackend {
public:
    explicit GatedBackend(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    bool write(const RecordBatch& batch, long long& newDevices, std::string& error) override {
        std::function<void()> duringWrite;
        {
            std::unique_lock lock(gate_->mutex);
            gate_->changed.wait(lock, [this] { return gate_->open; });
            if (gate_->fail) {
                error = "refused";
                return false;
            }
            gate_->stored.count(batch, 1);
            duringWrite = gate_->duringWrite;
        }
        if (duringWrite) duringWrite();
        newDevices = static_cast<long long>(batch.pushRegistrations.size());
        return true;
    }
    bool count(Stats& stats, std::string&) override {
        std::unique_lock lock(gate_->mutex);
        if (gate_->holdCounts) {
            ++gate_->countsHeld;
            gate_->changed.notify_all();
            gate_->changed.wait(lock, [this] { return !gate_->holdCounts; });
        }
        stats = gate_->stored;
        return true;
    }
    bool rollUp(long long, std::string&) override {
        gate_->change([this] { ++gate_->rollUps; });
        return true;
    }

private:
    std::shared_ptr<Gate> gate_;
};

class ServerRecordStore : public ::testing::Test {
protected:
    void open(std::size_t maxBacklog, std::chrono::milliseconds rollUpEvery = std::chrono::hours(1)) {
        std::string error;
        store_ = RecordStore::open(std::make_unique<GatedBackend>(gate_), 30, maxBacklog, error, rollUpEvery);
        ASSERT_TRUE(store_) << error;
    }
    void TearDown() override {
        gate_->change([this] {
            gate_->duringWrite = nullptr;
            gate_->holdCounts = false;
        });
        gate_->release(gate_->fail);
        store_.reset();
    }
    bool written(std::uint64_t ticket) {
        auto done = std::make_shared<std::promise<bool>>();
        auto result = done->get_future();
        store_->whenWritten(ticket, [done](bool durable) { done->set_value(durable); });
        return result.get();
    }

    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::unique_ptr<RecordStore> store_;
};

const server::AdEvent kLoad{"fotter", "cat-cafe", 3, "device", 142};

TEST_F(ServerRecordStore, CountsQueuedRowsAtOnceWhileTheWriterIsHeld) {
    open(1000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store_->recordAdLoad(kLoad), 0u);
    const std::uint64_t install = store_->recordInstall(1, 2);
    EXPECT_NE(install, 0u);
    const Stats stats = store_->stats();
    EXPECT_EQ(stats.adLoadsByPage.at("fotter"), 3);
    EXPECT_EQ(stats.installsByOs.at(1), 1);
    gate_->release(false);
    EXPECT_TRUE(written(install));
}

TEST_F(ServerRecordStore, AFailedWriteIsReportedAndNoLongerCounted) {
    open(1000);
    const std::uint64_t install = store_->recordInstall(2, 5);
    store_->recordAdLoad(kLoad);
    gate_->release(true);
    EXPECT_FALSE(written(install));
    const Stats stats = store_->stats();
    EXPECT_EQ(stats.installsByOs.at(2), 0);
    EXPECT_EQ(stats.adLoadsByPage.at("fotter"), 0);
    EXPECT_FALSE(written(install));  // asked again after the fact
}

TEST_F(ServerRecordStore, PastTheBacklogCountsWaitForTheirRowsToo) {
    open(2);
    EXPECT_EQ(store_->recordAdLoad(kLoad), 0u);
    EXPECT_EQ(store_->recordVideoSettingsRequest(142), 0u);
    const std::uint64_t behind = store_->recordAdClick(kLoad);
    EXPECT_NE(behind, 0u);
    gate_->release(false);
    EXPECT_TRUE(written(behind));
    EXPECT_EQ(store_->recordAdLoad(kLoad), 0u);  // caught up again
}

// Request threads queue in lanes of their own; every row of every lane is written and counted
// once, and each report is answered once its own row is in.
TEST_F(ServerRecordStore, RowsFromManyThreadsAreAllWrittenAndCountedOnce) {
    open(1000000);
    gate_->release(false);
    constexpr int kThreads = 8;
    constexpr int kLoads = 3000;
    constexpr int kReportEvery = 100;
    std::atomic<int> durableReports{0};
    std::vector<std::thread> threads;
    // Each thread reports as an os of its own, so that its rows can be told from the others'.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, os = 100 + t] {
            long long mine = 0;
            for (int i = 0; i < kLoads; ++i) {
                store_->recordAdLoad(kLoad);
                if (i % kReportEvery != 0 || !written(store_->recordInstall(os, i))) continue;
                ++durableReports;
                ++mine;
                std::lock_guard lock(gate_->mutex);
                EXPECT_EQ(gate_->stored.installsByOs[os], mine) << "a report answered before its row was written";
            }
        });
    }
    for (auto& thread : threads) thread.join();
    constexpr int kReports = kThreads * (kLoads / kReportEvery);
    EXPECT_EQ(durableReports, kReports);
    // Queued after every other row, so written with or after each of them.
    EXPECT_TRUE(written(store_->recordInstall(2, 0)));
    const Stats counted = store_->stats();
    EXPECT_EQ(counted.adLoadsByPage.at("fotter"), kThreads * kLoads);
    std::lock_guard lock(gate_->mutex);
    EXPECT_EQ(gate_->stored.adLoadsByPage.at("fotter"), kThreads * kLoads);
    EXPECT_EQ(gate_->stored.installsByOs.at(2), 1);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(counted.installsByOs.at(100 + t), kReports / kThreads);
        EXPECT_EQ(gate_->stored.installsByOs.at(100 + t), kReports / kThreads);
    }
}

// Another server sharing the database stored rows meanwhile: the recount takes them in, and
// keeps the rows still queued here, which the database does not hold yet.
TEST_F(ServerRecordStore, TheRecountTakesInOtherServersRowsAndKeepsTheQueuedOnes) {
    open(1000, std::chrono::milliseconds(10));
    gate_->release(false);
    EXPECT_TRUE(written(store_->recordInstall(1, 1)));
    gate_->change([this] {
        gate_->stored.installsByOs[1] += 4;
        gate_->stored.adLoadsByPage["header"] += 2;
        gate_->holdCounts = true;
    });
    ASSERT_TRUE(gate_->waitFor([this] { return gate_->countsHeld > 0; }));
    // Queued while the writer counts, and kept unwritten until the counts are in.
    gate_->change([this] { gate_->open = false; });
    store_->recordAdLoad(kLoad);
    EXPECT_EQ(store_->stats().installsByOs.at(1), 1);
    gate_->change([this] { gate_->holdCounts = false; });
    bool recounted = false;
    for (int i = 0; i < 3000 && !recounted; ++i) {
        recounted = store_->stats().installsByOs.at(1) == 5;
        if (!recounted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(recounted);
    EXPECT_EQ(store_->stats().adLoadsByPage,
              (std::map<std::string, long long, std::less<>>{{"fotter", 1}, {"header", 2}}));
}

// Each write queues the next row, so rows are always waiting; the roll-ups come all the same.
TEST_F(ServerRecordStore, RollsUpUnderEndlessLoad) {
    open(1000000, std::chrono::milliseconds(10));
    RecordStore* store = store_.get();
    gate_->change([&] { gate_->duringWrite = [store] { store->recordAdLoad(kLoad); }; });
    const int atOpen = gate_->rollUps;
    gate_->release(false);
    store_->recordAdLoad(kLoad);
    EXPECT_TRUE(gate_->waitFor([&] { return gate_->rollUps >= atOpen + 2; }));
}

}  // namespace
