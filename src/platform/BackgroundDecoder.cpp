#include "platform/BackgroundDecoder.h"

#include "platform/OggDecoding.h"
#include "platform/PcmSource.h"

namespace platform {

struct BackgroundDecoder::Job {
    OggDecoding decoding;
    std::weak_ptr<PcmSource> target;

    // One piece; false once done or no longer wanted.
    bool step() {
        std::shared_ptr<PcmSource> source = target.lock();
        return source && decoding.step(*source);
    }
};

BackgroundDecoder::BackgroundDecoder() : thread_([this](std::stop_token stop) { run(stop); }) {}

BackgroundDecoder::~BackgroundDecoder() = default;

std::shared_ptr<PcmSource> BackgroundDecoder::decode(const std::filesystem::path& path, int rate) {
    auto job = std::make_unique<Job>();
    if (!job->decoding.open(path, rate)) return nullptr;
    std::shared_ptr<PcmSource> source = job->decoding.makeTarget();
    job->target = source;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return source;
}

void BackgroundDecoder::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The wait gives true with jobs left even once stopping, so the stop is asked first.
    while (!stop.stop_requested() && wake_.wait(lock, stop, [this] { return !jobs_.empty(); })) {
        // A piece of each, outside the lock, so that a new sound never waits to be opened.
        std::vector<std::unique_ptr<Job>> round = std::move(jobs_);
        jobs_.clear();
        lock.unlock();
        for (auto& job : round) {
            if (stop.stop_requested()) break;
            if (!job->step()) job.reset();
        }
        lock.lock();
        for (auto& job : round) {
            if (job) jobs_.push_back(std::move(job));
        }
    }
}

}  // namespace platform
