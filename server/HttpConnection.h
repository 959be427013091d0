#pragma once

#include "Config.h"
#include "Responder.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <string>

namespace server {

class ConnectionRegistry;

// One client connection. Requests are read one after another and answered in the order they
// came (pipelined ones wait in the read buffer); an idle or slow client, a broken request or
// one past the limits ends the connection without holding up any other.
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
    boost::asio::any_io_executor executor() { return stream_.get_executor(); }

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void awaitRequest();
    void readRequest();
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

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer delay_;
    const HttpLimits& limits_;
    Responder& responder_;
    ConnectionRegistry& registry_;

    std::optional<Parser> parser_;
    Reply reply_;
    std::string head_;  // status line and headers of the answer under way
    bool headOnly_ = false;
    bool keepAlive_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::size_t lingered_ = 0;
};

}  // namespace server
