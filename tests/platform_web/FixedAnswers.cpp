/*
 * Serves canned GET answers from an httplib server on a thread of its own. The constructor binds a
 * free loopback port before that thread starts listening, so the address is known at once; the
 * destructor stops the server and then joins the thread.
 */
#include "FixedAnswers.h"

namespace web_test {

FixedAnswers::FixedAnswers() {
    // One request a connection, so stopping never waits for an idle kept-alive one.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

FixedAnswers::~FixedAnswers() {
    server_.stop();
    thread_.join();
}

void FixedAnswers::answer(const std::string& path, std::string body, std::string type, int status) {
    // Handlers run on the server's threads, so the count they raise is atomic.
    server_.Get(path, [this, body = std::move(body), type = std::move(type), status](const httplib::Request&,
                                                                                     httplib::Response& res) {
        ++requests_;
        res.status = status;
        res.set_content(body, type);
    });
}

std::string FixedAnswers::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string FixedAnswers::domain() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace web_test
