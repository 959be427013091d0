#include "RawConnection.h"
#include "ServerHarness.h"

#include "server/HttpServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using server_test::RawConnection;
using server_test::RunningServer;

const std::string kFooter = "/ad/kabemi/kabemi_fotter.php?app_id=142&d_h=1120&d_w=640&xram=1&ad_id=x";

std::string get(const std::string& target, const std::string& extra = {}, const std::string& method = "GET") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// The posting page shows its message, so each answer says which request it belongs to.
std::string messageTarget(int i) { return "/api_v1/tw_common.php?in_msg=msg-" + std::to_string(i) + "-end"; }

// Pipelined requests, sent in pieces of every size, come back complete and in order.
class ServerPipelining : public ::testing::TestWithParam<std::size_t> {};

// Among them install reports, whose answers wait for their records to be written.
TEST_P(ServerPipelining, AnswersEveryRequestInOrder) {
    RunningServer server;
    RawConnection connection(server.server().port());
    constexpr int kRequests = 12;
    std::string pipeline;
    for (int i = 0; i < kRequests; ++i) {
        pipeline += get(i % 4 == 3   ? "/nope-" + std::to_string(i)
                        : i % 4 == 1 ? "/install/kabemi_install.php?os=2&ram=" + std::to_string(i)
                                     : messageTarget(i));
    }
    const std::size_t piece = GetParam() == 0 ? pipeline.size() : GetParam();
    for (std::size_t at = 0; at < pipeline.size(); at += piece)
        ASSERT_TRUE(connection.send(pipeline.substr(at, piece)));
    for (int i = 0; i < kRequests; ++i) {
        const auto response = connection.read();
        if (i % 4 == 3) {
            EXPECT_EQ(response.status, 404) << i;
        } else if (i % 4 == 1) {
            EXPECT_EQ(response.status, 200) << i;
            EXPECT_EQ(response.body, "OK") << i;
        } else {
            EXPECT_EQ(response.status, 200) << i;
            EXPECT_NE(response.body.find("msg-" + std::to_string(i) + "-end"), std::string::npos) << i;
        }
    }
    server.server().stop();
    EXPECT_EQ(server_test::recordRows(server.dataDir(), "SELECT ram FROM installs ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"1"}, {"5"}, {"9"}}));
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, ServerPipelining, ::testing::Values(0, 7, 1), [](const auto& info) {
    return info.param == 0 ? std::string("whole") : "by" + std::to_string(info.param);
});

TEST(ServerKeepAlive, OneConnectionServesRequestAfterRequest) {
    RunningServer server;
    RawConnection connection(server.server().port());
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(connection.send(get(messageTarget(i))));
        const auto response = connection.read();
        ASSERT_EQ(response.status, 200) << i;
        EXPECT_NE(response.body.find("msg-" + std::to_string(i) + "-end"), std::string::npos);
        EXPECT_EQ(response.headers.count("connection"), 0u);
    }
}

struct CloseCase {
    const char* name;
    std::string request;
    bool closes;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ServerConnectionEnd : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ServerConnectionEnd, FollowsTheClientsChoice) {
    RunningServer server;
    RawConnection connection(server.server().port());
    ASSERT_TRUE(connection.send(GetParam().request));
    const auto response = connection.read();
    EXPECT_EQ(response.status, 200);
    if (GetParam().closes) {
        EXPECT_EQ(response.headers.at("connection"), "close");
        EXPECT_TRUE(connection.closedByServer());
    } else {
        ASSERT_TRUE(connection.send(get("/api_v1/ad_ng_list.php")));
        EXPECT_EQ(connection.read().status, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ServerConnectionEnd,
    ::testing::Values(CloseCase{"http11", get("/api_v1/ad_ng_list.php"), false},
                      CloseCase{"http11Close", get("/api_v1/ad_ng_list.php", "Connection: close\r\n"), true},
                      CloseCase{"http10", "GET /api_v1/ad_ng_list.php HTTP/1.0\r\n\r\n", true},
                      CloseCase{"http10KeepAlive",
                                "GET /api_v1/ad_ng_list.php HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Clients that hold a connection without finishing a request take no thread from anyone.
// The server's time-outs are set past the client's (10 s), so a server that gave each held
// connection a thread of its own would leave the normal requests unanswered.
TEST(ServerIdleClients, IdleAndSlowConnectionsDoNotHoldUpOthers) {
    RunningServer server("limits: {threads: 2, header_timeout_ms: 120000, idle_timeout_ms: 120000}");
    const int port = server.server().port();
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 64; ++i) waiting.push_back(std::make_unique<RawConnection>(port));
    for (int i = 0; i < 64; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(waiting.back()->send("GET /api_v1/ad_ng_list.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    }
    for (int i = 0; i < 3; ++i) {
        const auto res = server.get(kFooter);
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, 200);
    }
}

TEST(ServerIdleClients, TimeOutsFreeTheirConnections) {
    RunningServer server("limits: {header_timeout_ms: 300, idle_timeout_ms: 300}");
    const int port = server.server().port();
    RawConnection idle(port);
    RawConnection slow(port);
    ASSERT_TRUE(slow.send("GET /api_v1/ad_ng_list.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    RawConnection keptAlive(port);
    ASSERT_TRUE(keptAlive.send(get("/api_v1/ad_ng_list.php")));
    EXPECT_EQ(keptAlive.read().status, 200);
    // A client trickling its headers a byte at a time is cut off all the same.
    RawConnection trickling(port);
    const std::string request = get("/api_v1/ad_ng_list.php", std::string(4000, 'x') + ": y\r\n");
    bool cut = false;
    for (std::size_t at = 0; at < request.size() && !cut; ++at) {
        cut = !trickling.send(request.substr(at, 1)) || trickling.closedByServer(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(cut || trickling.closedByServer());
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_TRUE(keptAlive.closedByServer());
}

// The idle time-out counts from the last answer: a client that keeps asking within it keeps
// its connection however long it stays.
TEST(ServerIdleClients, AKeptAliveClientThatKeepsAskingIsNotCutOff) {
    RunningServer server("limits: {idle_timeout_ms: 600}");
    RawConnection connection(server.server().port());
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_TRUE(connection.send(get("/api_v1/ad_ng_list.php"))) << i;
        ASSERT_EQ(connection.read().status, 200) << i;
    }
}

// The header time-out is the shorter one: a slow client is cut off by it, not by the idle one.
TEST(ServerIdleClients, ASlowHeaderIsCutOffByItsOwnTimeOut) {
    RunningServer server("limits: {header_timeout_ms: 300, idle_timeout_ms: 120000}");
    RawConnection slow(server.server().port());
    ASSERT_TRUE(slow.send("GET /api_v1/ad_ng_list.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    EXPECT_TRUE(slow.closedByServer());
}

struct LimitCase {
    const char* name;
    std::string request;
    int status;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ServerLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ServerLimits, RefuseAndCloseAndKeepServing) {
    RunningServer server;
    RawConnection connection(server.server().port());
    connection.send(GetParam().request);
    const auto response = connection.read();
    EXPECT_EQ(response.status, GetParam().status);
    EXPECT_FALSE(server::gameAcceptsTitle(server_test::pageTitle(response.body)));
    EXPECT_TRUE(connection.closedByServer());
    const auto res = server.get(kFooter);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

std::string manyHeaders(int count, std::size_t size) {
    std::string headers;
    for (int i = 0; i < count; ++i) headers += "X-Fill-" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
    return headers;
}

INSTANTIATE_TEST_SUITE_P(
    Oversized, ServerLimits,
    ::testing::Values(
        LimitCase{"requestLine", get("/api_v1/ad_ng_list.php?pad=" + std::string(9000, 'a')), 414},
        LimitCase{"oneHeader", get("/api_v1/ad_ng_list.php", manyHeaders(1, 9000)), 431},
        LimitCase{"headerBlock", get("/api_v1/ad_ng_list.php", manyHeaders(10, 4000)), 431},
        LimitCase{"body", get("/api_v1/ad_ng_list.php", "Content-Length: 70000\r\n") + std::string(70000, 'b'), 413},
        LimitCase{"garbage", "\x01\x02 nonsense\r\n\r\n", 400}),
    [](const auto& info) { return std::string(info.param.name); });

// One header of endless length is refused once it passes the limit; what it sent is not kept.
TEST(ServerLimits, AFloodOfHeaderIsRefusedWithoutGrowingTheServer) {
    RunningServer server;
    const long long before = server_test::residentBytes();
    constexpr std::size_t kFlood = 64 << 20;
    for (int i = 0; i < 4; ++i) {
        RawConnection connection(server.server().port());
        const std::size_t sent = connection.flood(get("/api_v1/ad_ng_list.php").substr(0, 40) + "X-Flood: ", kFlood);
        EXPECT_LT(sent, kFlood) << "the server read on past the header limit";
        EXPECT_EQ(connection.read().status, 431);
    }
    EXPECT_LT(server_test::residentBytes() - before, 32ll << 20);
    const auto res = server.get(kFooter);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(ServerHead, AnnouncesTheBodyWithoutSendingIt) {
    RunningServer server;
    RawConnection connection(server.server().port());
    ASSERT_TRUE(connection.send(get("/api_v1/ad_ng_list.php", {}, "HEAD") + get("/api_v1/ad_ng_list.php")));
    const auto head = connection.read(true);
    const auto whole = connection.read();
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(head.headers.at("content-length"), std::to_string(whole.body.size()));
    EXPECT_EQ(head.headers.at("content-type"), whole.headers.at("content-type"));
}

struct RangeCase {
    const char* name;
    std::string range;
    int status;
    std::size_t first;         // of the body sent, within the whole
    std::size_t size;          // 0: to the end
    std::string contentRange;  // with "N" for the whole size
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ServerRanges : public ::testing::TestWithParam<RangeCase> {};

// The block list is "about:blank\r\n/ad/kabemi/kabemi_\r\n": 33 bytes.
TEST_P(ServerRanges, AreAnsweredAsAStaticServerWould) {
    const RangeCase& c = GetParam();
    RunningServer server;
    const std::string whole = "about:blank\r\n/ad/kabemi/kabemi_\r\n";
    RawConnection connection(server.server().port());
    ASSERT_TRUE(connection.send(get("/api_v1/ad_ng_list.php", "Range: " + c.range + "\r\n")));
    const auto response = connection.read();
    EXPECT_EQ(response.status, c.status);
    if (c.status == 416) {
        EXPECT_EQ(response.body, "");
    } else {
        EXPECT_EQ(response.body, whole.substr(c.first, c.size == 0 ? std::string::npos : c.size));
    }
    std::string expected = c.contentRange;
    if (const auto n = expected.find('N'); n != std::string::npos) expected.replace(n, 1, "33");
    const auto sent = response.headers.find("content-range");
    EXPECT_EQ(sent == response.headers.end() ? std::string() : sent->second, expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, ServerRanges,
                         ::testing::Values(RangeCase{"firstBytes", "bytes=0-4", 206, 0, 5, "bytes 0-4/N"},
                                           RangeCase{"middle", "bytes=13-15", 206, 13, 3, "bytes 13-15/N"},
                                           RangeCase{"openEnded", "bytes=13-", 206, 13, 0, "bytes 13-32/N"},
                                           RangeCase{"pastTheEnd", "bytes=30-99", 206, 30, 0, "bytes 30-32/N"},
                                           RangeCase{"lastBytes", "bytes=-4", 206, 29, 0, "bytes 29-32/N"},
                                           RangeCase{"moreThanAll", "bytes=-99", 206, 0, 0, "bytes 0-32/N"},
                                           RangeCase{"beyond", "bytes=33-40", 416, 0, 0, "bytes */N"},
                                           RangeCase{"several", "bytes=0-1,4-5", 200, 0, 0, ""},
                                           RangeCase{"otherUnit", "items=0-4", 200, 0, 0, ""},
                                           RangeCase{"reversed", "bytes=9-3", 200, 0, 0, ""},
                                           RangeCase{"garbled", "bytes=abc", 200, 0, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A site whose every answer waits for records that come only when the test lets them.
class HeldRecords : public server::Responder {
public:
    void respond(const server::RequestHead&, server::Reply& reply) override {
        reply.answer.body = "OK";
        reply.answer.awaitsRecords = 1;
    }
    void refuse(int status, server::Answer& answer) override { answer.status = status; }
    void afterRecords(std::uint64_t, std::function<void(bool)> done) override {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(done));
        arrived_.notify_all();
    }
    void awaitOne() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return !waiting_.empty(); });
    }
    void releaseAll() {
        std::vector<std::function<void(bool)>> released;
        {
            std::lock_guard lock(mutex_);
            released.swap(waiting_);
        }
        for (auto& done : released) done(true);
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::function<void(bool)>> waiting_;
};

// Records written after the server stopped reach a connection that is gone; ending it then
// must not touch what the server has already taken down.
TEST(ServerStop, AnAnswerStillWaitingForItsRecordsEndsCleanly) {
    HeldRecords site;
    const server::HttpLimits limits;
    auto http = std::make_unique<server::HttpServer>(limits, site, 2);
    std::string error;
    ASSERT_TRUE(http->listen("127.0.0.1", 0, error)) << error;
    http->run();
    RawConnection connection(http->port());
    ASSERT_TRUE(connection.send(get("/install/kabemi_install.php?os=1&ram=1")));
    site.awaitOne();
    http->stop();
    EXPECT_TRUE(connection.closedByServer());
    site.releaseAll();
    http.reset();
}

}  // namespace
