#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class OggDecoding;
class PcmSource;

// Decodes sounds on one thread of its own, a piece of each in turn, so that a short effect is not
// held up behind a long track and the frame thread never waits for any of it. A sound whose source
// is dropped is given up at its next piece.
class BackgroundDecoder {
public:
    BackgroundDecoder();
    // Gives up whatever is left and waits for the thread.
    ~BackgroundDecoder();
    BackgroundDecoder(const BackgroundDecoder&) = delete;
    BackgroundDecoder& operator=(const BackgroundDecoder&) = delete;

    // Opens the file here (null when it is not an OGG Vorbis file); its frames arrive in the
    // source from then on.
    std::shared_ptr<PcmSource> decode(const std::filesystem::path& path, int rate);

private:
    struct Job;
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::jthread thread_;  // last: it stops and is joined before the rest goes
};

}  // namespace platform
