#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Http.h"
#include "platform/Listeners.h"

namespace platform {
class Timer;
}
class Main;

// A settings request to the application server that gives up after 10 seconds and is tried
// again on a 15-second timer until one answer is taken; a failure while the game is suspended
// owes a retry, armed by the next resume.
class RetryingFetch {
public:
    static constexpr int TIMEOUT_MS = 10000;
    static constexpr int RETRY_MS = 15000;

    explicit RetryingFetch(Main& root);
    virtual ~RetryingFetch();
    RetryingFetch(const RetryingFetch&) = delete;
    RetryingFetch& operator=(const RetryingFetch&) = delete;

    // One attempt.
    void check_start();
    // On every resume: arms the retry owed by a failure while the game was suspended.
    void _fukki();

    // 1: a failure came while the game was suspended, and a retry is owed.
    int chudanFlg = 0;

protected:
    // The address of the next attempt (each draws a fresh cache-breaking number).
    virtual std::string attemptAddress() = 0;
    // An answer arrived; false when it counts as a failure.
    virtual bool take(const std::string& body) = 0;
    Main& root_;

private:
    void failed();
    void detach();
    void armRetry();

    std::shared_ptr<platform::Timer> timeout_;
    std::shared_ptr<platform::Timer> retry_;
    std::optional<platform::RequestId> request_;
    platform::ListenerId timeoutListener_ = 0;
    platform::ListenerId retryListener_ = 0;
};
