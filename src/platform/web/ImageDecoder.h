#pragma once

#include <cairo.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// A decoded picture, owned; null when the bytes were not a PNG, JPEG or SVG picture we accept.
using SurfacePtr = std::shared_ptr<cairo_surface_t>;
SurfacePtr adoptSurface(cairo_surface_t* surface);

// Decodes the web view's pictures on a thread of its own, so that a large or hostile picture
// never holds up a frame. Results are collected on the frame thread.
class ImageDecoder {
public:
    struct Result {
        std::uint64_t ticket;
        SurfacePtr picture;
    };

    ImageDecoder();
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    void submit(std::uint64_t ticket, std::string bytes);
    std::vector<Result> collect();
    // Jobs submitted and not yet collected.
    std::size_t pending() const;
    // Waits up to maxWaitMs of real time for a result; at once when nothing is pending.
    void waitForResult(int maxWaitMs);

    // The decoding itself, on the calling thread (the worker, and tests).
    static SurfacePtr decode(const std::string& bytes);

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable jobsChanged_;
    std::condition_variable resultsChanged_;
    std::deque<std::pair<std::uint64_t, std::string>> jobs_;
    std::vector<Result> results_;
    std::size_t pending_ = 0;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace platform
