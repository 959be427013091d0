#pragma once

#include "Config.h"
#include "ConnectionRegistry.h"
#include "Responder.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

// The event-driven HTTP/1.1 server: one io_context and one thread each per `threads`, the
// listener on the first, every accepted connection handed to the next context in turn.
class HttpServer {
public:
    HttpServer(const HttpLimits& limits, Responder& responder, std::size_t threads);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Port 0 takes any free port. False, with `error`, when the address cannot be had.
    bool listen(const std::string& address, int port, std::string& error);
    void run();  // starts the threads and returns
    // Stops listening, lets the answers being written go out, ends every connection and
    // waits for the threads.
    void stop();
    int port() const { return port_; }
    bool running() const { return running_; }

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    void accept();

    const HttpLimits& limits_;
    Responder& responder_;
    // Before the contexts, so that it outlives them: a connection still held by a handler in a
    // stopped context leaves the registry when that context goes.
    ConnectionRegistry registry_;
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<WorkGuard> guards_;
    std::vector<std::thread> threads_;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
    std::optional<boost::asio::steady_timer> retry_;  // after an accept error such as EMFILE
    std::size_t next_ = 0;
    int port_ = 0;
    std::atomic<bool> running_{false};
};

}  // namespace server
