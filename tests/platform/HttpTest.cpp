/*
 * Runs the HTTP client against a real server on the loopback interface, with the server on its own
 * thread and the client polled from the test's thread. A request is started with get, and its
 * callback runs only from a later poll, which fetch and pollUntil wrap for most tests. The mutex
 * guards the slow page's counter and release flag, through which a test knows that a request has
 * arrived and decides when it is answered. The last test uses the client inside a headless
 * platform instead, where ticks do the polling.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Http.h"

namespace platform {
namespace {

// A loopback server with a few pages; /slow answers only when the test lets it go.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/answer", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("ok " + req.get_param_value("ram"), "text/plain");
        });
        server.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
            // The literal is split because the letter a is a hex digit and would be read as part
            // of the escape.
            res.set_content("\xEF\xBB\xBF" "a\r\nb", "text/plain; charset=utf-8");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            ++slowSeen;
            seen.notify_all();
            // Waiting gives up the mutex, so the test can take it to read slowSeen or set release.
            // The predicate covers a release that was set before the wait began, and the limit of
            // ten seconds lets the handler end even if none comes.
            released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so runs side by side do not collide. Binding comes before
        // the thread starts because url needs the number.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets a waiting slow handler go before stopping the server, since the handler could otherwise
    // hold up the join for as long as its own time limit. The join is required: destroying a
    // thread that is still joinable ends the process.
    void TearDown() override {
        {
            // Setting the flag under the mutex keeps a handler from missing the notification
            // between testing the flag and going to sleep.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Polls until the answer arrives (a safety limit keeps a broken client from hanging the run).
    std::optional<HttpResponse> fetch(const std::string& address, int timeoutMs = 5000) {
        // Stays empty if the time limit in pollUntil runs out, which is why callers assert on the
        // result before reading it.
        std::optional<HttpResponse> answer;
        client.get(address, timeoutMs, [&](const HttpResponse& r) { answer = r; });
        pollUntil([&] { return answer.has_value(); });
        return answer;
    }
    template <class Done>
    void pollUntil(Done done) {
        // A steady clock keeps the limit right even if the system time is changed during the run.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            // Waits up to 20 ms for network activity so the loop does not spin; the poll after it
            // is what runs the callbacks.
            client.waitForActivity(20);
            client.poll();
        }
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable seen, released;
    int slowSeen = 0;
    bool release = false;
    HttpClient client;
};

TEST_F(HttpTest, AnAnswerArrivesWithItsStatusAndBody) {
    std::optional<HttpResponse> r = fetch(url("/answer?ram=42"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "ok 42");
    // An answered request no longer counts as in flight.
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpTest, AByteOrderMarkIsNotPartOfTheText) {
    std::optional<HttpResponse> r = fetch(url("/bom"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->body, "a\r\nb");
}

TEST_F(HttpTest, AnEmptyBodyIsStillAnAnswer) {
    std::optional<HttpResponse> r = fetch(url("/empty"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->body, "");
}

TEST_F(HttpTest, AnErrorStatusIsAnErrorThatKeepsTheBody) {
    std::optional<HttpResponse> r = fetch(url("/missing"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(r->error, "HTTP status 404");
    EXPECT_EQ(r->body, "gone");
}

TEST_F(HttpTest, ASlowServerTimesOut) {
    // The page is held for up to ten seconds, so the client's limit of 200 ms is reached first.
    std::optional<HttpResponse> r = fetch(url("/slow"), 200);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->timedOut);
    EXPECT_EQ(r->error, "timed out");
}

TEST_F(HttpTest, AnAbortedRequestNeverCallsBack) {
    bool called = false;
    RequestId id = client.get(url("/slow"), 5000, [&](const HttpResponse&) { called = true; });
    // Wait until the server holds the request, then give up on it and let the server answer.
    pollUntil([&] {
        std::lock_guard lock(mutex);
        return slowSeen > 0;
    });
    ASSERT_EQ(slowSeen, 1);
    // The server already holds the request here, so this covers aborting one that is under way
    // rather than one still waiting to be sent.
    client.abort(id);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // A later request proves the client kept running past the point the slow answer came.
    std::optional<HttpResponse> later = fetch(url("/answer?ram=1"));
    ASSERT_TRUE(later);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.inFlight(), 0u);
    client.abort(id);  // a second abort of a finished id changes nothing
}

TEST_F(HttpTest, AnAbortFromAnEarlierCallbackStopsALaterOneOfTheSamePoll) {
    bool secondCalled = false;
    // Captured by reference, because the first callback is written before the second id exists. By
    // the time poll runs that callback, the id has been filled in.
    RequestId second = 0;
    bool firstCalled = false;
    // Neither address has a scheme the client fetches, so both failures are ready without any
    // network wait and meet in the single poll below.
    client.get("nothing://at-all", 1000, [&](const HttpResponse&) {
        firstCalled = true;
        client.abort(second);
    });
    second = client.get("also://nothing", 1000, [&](const HttpResponse&) { secondCalled = true; });
    client.poll();
    EXPECT_TRUE(firstCalled);
    EXPECT_FALSE(secondCalled);
}

TEST_F(HttpTest, ARefusedConnectionIsANetworkError) {
    // A port that was free a moment ago and has no listener now.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so bind picks a free one, getsockname reads its number back and
    // close gives it up again.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    std::optional<HttpResponse> r = fetch("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_FALSE(r->timedOut);
    // Status 0 means that no HTTP answer came at all, unlike the 404 case, which has both a status
    // and a body.
    EXPECT_EQ(r->status, 0);
}

TEST_F(HttpTest, OnlyWebAddressesAreFetchedAndFailuresArriveAtThePoll) {
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        bool called = false;
        HttpResponse got;
        client.get(address, 1000, [&](const HttpResponse& r) {
            called = true;
            got = r;
        });
        // Even an address refused at once must not call back from inside get, so callers can
        // finish their own setup first.
        EXPECT_FALSE(called) << address << ": callbacks only come from poll";
        pollUntil([&] { return called; });
        EXPECT_TRUE(called) << address;
        EXPECT_FALSE(got.ok()) << address;
        EXPECT_TRUE(got.body.empty()) << address;
    }
}

TEST_F(HttpTest, HeadlessTicksWaitForLoopbackAnswersSoTheyArriveWithinAFewFrames) {
    TempDir dir;
    // This platform has its own client; only the server is shared with the fixture.
    HeadlessPlatform p({.device = "desktop", .dataDir = dir / "data"});
    std::optional<HttpResponse> answer;
    std::uint64_t answeredAtTick = 0;
    p.http().get(url("/answer?ram=7"), 10000, [&](const HttpResponse& r) {
        answer = r;
        // Records the tick of arrival, so that an answer on the very last tick can be told from
        // one that came in good time.
        answeredAtTick = p.tickCount();
    });
    // Two seconds of virtual frames is far more than a loopback answer needs when each tick waits
    // for it; without the wait, 48 ticks take no real time at all and the answer would be late.
    p.ticks(48);
    ASSERT_TRUE(answer) << "no answer within 48 ticks";
    EXPECT_EQ(answer->body, "ok 7");
    EXPECT_LT(answeredAtTick, 48u);
    EXPECT_EQ(p.http().inFlight(), 0u);
}

}  // namespace
}  // namespace platform
