#include "system/ads/RetryingFetch.h"

#include "Main.h"
#include "platform/Services.h"

RetryingFetch::RetryingFetch(Main& root) : root_(root) {
    timeout_ = root_.services().timers.create(TIMEOUT_MS, 1);
    retry_ = root_.services().timers.create(RETRY_MS, 0);
}

RetryingFetch::~RetryingFetch() {
    detach();
    if (retryListener_) retry_->removeListener(retryListener_);
}

void RetryingFetch::check_start() {
    detach();
    if (retryListener_) retry_->removeListener(std::exchange(retryListener_, 0));
    request_ = root_.services().http.get(attemptAddress(), 0, [this](const platform::HttpResponse& r) {
        request_.reset();
        detach();
        bool taken = false;
        try {
            taken = r.ok() && take(r.body);
        } catch (const std::exception&) {
            taken = false;
        }
        if (!taken) failed();
    });
    timeoutListener_ = timeout_->onTick([this] {
        detach();
        failed();
    });
    timeout_->reset();
    timeout_->start();
}

void RetryingFetch::failed() {
    if (root_.chudanFlg == 0)
        armRetry();
    else
        chudanFlg = 1;
}

void RetryingFetch::_fukki() {
    if (chudanFlg != 1) return;
    chudanFlg = 0;
    armRetry();
}

void RetryingFetch::armRetry() {
    if (!retryListener_) retryListener_ = retry_->onTick([this] { check_start(); });
    retry_->start();
}

void RetryingFetch::detach() {
    if (request_) root_.services().http.abort(*request_);
    request_.reset();
    if (timeoutListener_) timeout_->removeListener(std::exchange(timeoutListener_, 0));
    timeout_->stop();
}
