#pragma once

#include "Config.h"
#include "Responder.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace server {

class ConnectionRegistry;

// One client connection. Requests are read one after another and answered in the order they
// came (pipelined ones wait in the read buffer); an idle or slow client, a broken request or
// one past the limits ends the connection without holding up any other.
// A request that arrives whole is parsed, answered and written in the turn that read it, with
// no operation of its own for the parse or the write; the time-outs move a deadline that one
// timer per connection catches up with only when it falls due.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(boost::asio::ip::tcp::socket socket, const HttpLimits& limits, Responder& responder,
                   ConnectionRegistry& registry);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void start();
    // Ends the connection once the answer being written, if any, has gone; a delay is cut short.
    // Runs on the connection's executor.
    void shutdown();
    boost::asio::any_io_executor executor() { return socket_.get_executor(); }

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Clock = std::chrono::steady_clock;

    void awaitRequest();
    void startRequest();
    void parseRequest();
    void readMore();
    void onRequest(boost::beast::error_code ec);
    int overLimit() const;  // the status refusing a parsed request past a limit, else 0
    void answer();
    void proceed();  // after the records the answer waits for
    void deliver();
    void refuse(int status);
    void writeHead(std::size_t length, std::string_view contentRange);
    void send(std::string_view body);
    void onSent(boost::beast::error_code ec);
    void sendCutShort();
    void linger();
    void close();
    // The connection ends at `deadline` unless a later call moves it; Clock::time_point::max()
    // while the server, not the client, has the next move.
    void expireAt(Clock::time_point deadline);
    void armTimer(Clock::time_point at);
    void onTimer(boost::beast::error_code ec, std::uint64_t arm);

    boost::asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer timer_;  // fires at or before deadline_
    boost::asio::steady_timer delay_;
    const HttpLimits& limits_;
    Responder& responder_;
    ConnectionRegistry& registry_;

    std::optional<Parser> parser_;
    Reply reply_;
    std::string head_;  // status line and headers of the answer under way
    Clock::time_point deadline_ = Clock::time_point::max();
    std::uint64_t timerArms_ = 0;  // a wait that is not the latest one is stale
    bool timerSet_ = false;
    bool headerDeadlineSet_ = false;  // for the request being read
    bool headOnly_ = false;
    bool keepAlive_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::size_t lingered_ = 0;
};

}  // namespace server
