#include "server/RecordStore.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace {

using server::RecordBatch;
using server::RecordStore;
using server::Stats;

// What the test holds of a backend the store owns: writes wait at a gate, and fail when told.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool fail = false;

    void release(bool failing) {
        std::lock_guard lock(mutex);
        open = true;
        fail = failing;
        opened.notify_all();
    }
};

class GatedBackend : public server::RecordBackend {
public:
    explicit GatedBackend(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    bool write(const RecordBatch& batch, long long& newDevices, std::string& error) override {
        std::unique_lock lock(gate_->mutex);
        gate_->opened.wait(lock, [this] { return gate_->open; });
        if (gate_->fail) {
            error = "refused";
            return false;
        }
        newDevices = static_cast<long long>(batch.pushRegistrations.size());
        return true;
    }
    bool count(Stats&, std::string&) override { return true; }
    bool rollUp(long long, std::string&) override { return true; }

private:
    std::shared_ptr<Gate> gate_;
};

class ServerRecordStore : public ::testing::Test {
protected:
    void open(std::size_t maxBacklog) {
        std::string error;
        store_ = RecordStore::open(std::make_unique<GatedBackend>(gate_), 30, maxBacklog, error);
        ASSERT_TRUE(store_) << error;
    }
    void TearDown() override {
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

}  // namespace
