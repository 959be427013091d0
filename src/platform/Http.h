#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The outcome of one GET. `error` is empty for an answer; otherwise it says what went wrong
// ("timed out", "connection refused", "HTTP status 404", ...). An HTTP status of 400 or more
// counts as an error (the body is kept). A UTF-8 byte-order mark at the start of the body is
// removed: answers are text.
struct HttpResponse {
    int status = 0;
    std::string body;
    std::string error;
    bool timedOut = false;

    bool ok() const { return error.empty(); }
};

using RequestId = std::uint64_t;

// GET requests over libcurl's multi interface, polled once per tick. Every callback runs on the
// frame thread at the platform-report step (step 2) of a tick, exactly once per request, unless
// the request was aborted first. Only http and https addresses are fetched.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // timeoutMs <= 0: no time-out of our own. An address that cannot be used is reported as an
    // error at the next poll, never by an exception.
    RequestId get(const std::string& url, int timeoutMs, Callback callback);
    // Drops the request; its callback is never called. Unknown ids are ignored.
    void abort(RequestId id);

    // Moves the transfers on and delivers what has finished.
    void poll();
    // Waits up to maxWaitMs of real time for network activity (the headless loop uses this so
    // loopback answers arrive within a few virtual ticks). Returns at once when nothing is in flight.
    void waitForActivity(int maxWaitMs);

    std::size_t inFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
