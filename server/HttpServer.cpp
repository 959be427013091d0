#include "HttpServer.h"

#include "HttpConnection.h"

#include <boost/asio/post.hpp>

#include <future>

namespace server {
namespace net = boost::asio;
using tcp = net::ip::tcp;

HttpServer::HttpServer(const HttpLimits& limits, Responder& responder, std::size_t threads)
    : limits_(limits), responder_(responder) {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
        contexts_.push_back(std::make_unique<net::io_context>(1));
        guards_.push_back(net::make_work_guard(*contexts_.back()));
    }
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::listen(const std::string& address, int port, std::string& error) {
    boost::system::error_code ec;
    const auto ip = net::ip::make_address(address, ec);
    if (ec) {
        error = "cannot listen on " + address + ": not an IP address";
        return false;
    }
    // No SO_REUSEPORT: a second server on the port must fail to start, not share the clients.
    acceptor_.emplace(*contexts_.front());
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    acceptor_->open(endpoint.protocol(), ec);
    if (!ec) acceptor_->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_->bind(endpoint, ec);
    if (!ec) acceptor_->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        acceptor_.reset();
        return false;
    }
    port_ = acceptor_->local_endpoint().port();
    retry_.emplace(*contexts_.front());
    return true;
}

void HttpServer::run() {
    accept();
    running_ = true;
    for (auto& context : contexts_) threads_.emplace_back([c = context.get()] { c->run(); });
}

void HttpServer::accept() {
    net::io_context& target = *contexts_[next_++ % contexts_.size()];
    acceptor_->async_accept(target, [this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_->is_open()) return;
        if (ec) {
            retry_->expires_after(std::chrono::milliseconds(50));
            retry_->async_wait([this](boost::system::error_code waited) {
                if (!waited && acceptor_->is_open()) accept();
            });
            return;
        }
        // The connection lives on its socket's context from the start.
        auto connection = std::make_shared<HttpConnection>(std::move(socket), limits_, responder_, registry_);
        net::post(connection->executor(), [connection] { connection->start(); });
        accept();
    });
}

void HttpServer::stop() {
    if (threads_.empty()) return;
    // The listener belongs to the first context's thread, so it is closed there.
    std::promise<void> closed;
    net::post(*contexts_.front(), [this, &closed] {
        boost::system::error_code ignored;
        acceptor_->close(ignored);
        retry_->cancel();
        closed.set_value();
    });
    closed.get_future().wait();
    registry_.shutdownAll();
    guards_.clear();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    running_ = false;
}

}  // namespace server
