/*
 * Runs GET requests on one libcurl multi handle without threads of its own. A request waits in
 * running, or in refused if it could not start, until poll collects its outcome and calls its
 * callback. Transfers move on only inside poll and waitForActivity, so the owner must keep calling
 * poll. An id leaves those maps before its callback runs; the delivering set then tells whether it
 * is still wanted.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <map>
#include <set>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace platform {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    // curl_global_init must come before other libcurl use and once is enough, however many clients
    // exist.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // libcurl treats any other count as a write error and ends the transfer.
    return size * count;
}

std::string describe(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    // The buffer may stay empty, and then the general text for the code stands alone.
    if (detail && *detail) text += std::string(": ") + detail;
    return text;
}

}  // namespace

struct HttpClient::Impl {
    // libcurl holds raw pointers to body and errors while the transfer runs, so a Transfer must
    // stay where it is until release.
    struct Transfer {
        CURL* easy = nullptr;
        Callback callback;
        std::string body;
        char errors[CURL_ERROR_SIZE] = {};
    };
    struct Finished {
        RequestId id = 0;
        Callback callback;
        HttpResponse response;
    };

    CURLM* multi = nullptr;
    RequestId lastId = 0;
    std::map<RequestId, Transfer> running;
    // Requests that failed before they could start; reported at the next poll like any other.
    std::map<RequestId, Finished> refused;
    // Finished requests whose callbacks are being called; an abort from an earlier callback
    // takes one out.
    std::set<RequestId> delivering;

    Impl() {
        initCurlOnce();
        multi = curl_multi_init();
    }

    ~Impl() {
        // The easy handles leave the multi handle before it is cleaned up, the order libcurl
        // requires.
        for (auto& [id, t] : running) release(t);
        if (multi) curl_multi_cleanup(multi);
    }

    void release(Transfer& t) {
        if (!t.easy) return;
        // Must precede the cleanup: an easy handle may not be freed while still attached.
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    bool configure(CURL* easy, const std::string& url, int timeoutMs, Transfer& t) {
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
        // Addresses come from our server's answers: never let one reach a file or another protocol.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // Redirects have their own protocol list, so a redirect is held to http and https as well.
        ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps libcurl from using signals for time-outs, which would affect the whole process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "kabemi/1.0.1");
        // Limits the whole transfer, not just the connection.
        if (timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.body);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errors);
        return ok;
    }

    RequestId start(const std::string& url, int timeoutMs, Callback callback) {
        RequestId id = ++lastId;
        CURL* easy = curl_easy_init();
        if (!easy) {
            // The callback is not called from here, so the caller has the id before any outcome
            // arrives.
            refused[id] = {id, std::move(callback), {0, {}, "could not start the request", false}};
            return id;
        }
        Transfer& t = running[id];  // stable address: map nodes do not move
        t.callback = std::move(callback);
        t.easy = easy;
        if (!configure(easy, url, timeoutMs, t) || curl_multi_add_handle(multi, easy) != CURLM_OK) {
            // The handle never joined the multi handle, so it is freed directly rather than
            // through release.
            curl_easy_cleanup(easy);
            refused[id] = {id, std::move(t.callback), {0, {}, "unusable address: " + url, false}};
            running.erase(id);
        }
        return id;
    }

    HttpResponse responseOf(Transfer& t, CURLcode code) {
        HttpResponse r;
        long status = 0;
        // Stays 0 when no HTTP answer came, as with a refused connection.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.body = std::move(t.body);
        stripByteOrderMark(r.body);
        // Whatever part of the body arrived before the time-out is kept.
        if (code == CURLE_OPERATION_TIMEDOUT) {
            r.timedOut = true;
            r.error = "timed out";
        } else if (code != CURLE_OK) {
            r.error = describe(code, t.errors);
        } else if (r.status >= 400) {
            r.error = "HTTP status " + std::to_string(r.status);
        }
        return r;
    }

    std::vector<Finished> collect() {
        std::vector<Finished> done;
        // Refused requests come first, in id order; finished transfers follow in the order libcurl
        // reports them.
        for (auto& [id, f] : refused) done.push_back(std::move(f));
        refused.clear();
        if (running.empty()) return done;
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->second.easy != msg->easy_handle) continue;
                // The result is read and the response built before release, because removing the
                // handle invalidates msg and the response still queries the handle.
                done.push_back({it->first, std::move(it->second.callback), responseOf(it->second, msg->data.result)});
                release(it->second);
                running.erase(it);
                // The erased iterator may not be advanced, and a handle belongs to one request.
                break;
            }
        }
        return done;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

RequestId HttpClient::get(const std::string& url, int timeoutMs, Callback callback) {
    return impl_->start(url, timeoutMs, std::move(callback));
}

void HttpClient::abort(RequestId id) {
    // A request can be in any of three places: refused, collected but not yet delivered, or
    // running. Each is cleared, so abort also works from another request's callback.
    impl_->refused.erase(id);
    impl_->delivering.erase(id);
    auto it = impl_->running.find(id);
    if (it == impl_->running.end()) return;
    impl_->release(it->second);
    impl_->running.erase(it);
}

void HttpClient::poll() {
    // Callbacks run after the bookkeeping, so they may start or abort requests freely.
    std::vector<Impl::Finished> done = impl_->collect();
    // All ids are entered before the first callback, so if request 1's callback aborts request 2
    // from the same batch, 2 is skipped below. Requests started by a callback wait for the next
    // poll.
    for (const Impl::Finished& f : done) impl_->delivering.insert(f.id);
    for (Impl::Finished& f : done) {
        if (impl_->delivering.erase(f.id) == 0) continue;
        if (f.callback) f.callback(f.response);
    }
}

void HttpClient::waitForActivity(int maxWaitMs) {
    if (impl_->running.empty() || maxWaitMs <= 0) return;
    int stillRunning = 0;
    curl_multi_perform(impl_->multi, &stillRunning);
    // Everything has finished, so there is nothing to wait for; the results stay queued in libcurl
    // for the next poll.
    if (stillRunning == 0) return;
    curl_multi_poll(impl_->multi, nullptr, 0, maxWaitMs, nullptr);
}

// Refused requests count too, as their callbacks are still owed.
std::size_t HttpClient::inFlight() const { return impl_->running.size() + impl_->refused.size(); }

}  // namespace platform
