#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace web_test {

// A loopback server of fixed answers, for what the application server never sends: huge
// pages, broken markup, pictures of every kind.
class FixedAnswers {
public:
    FixedAnswers();
    ~FixedAnswers();
    void answer(const std::string& path, std::string body, std::string type = "text/html", int status = 200);
    std::string url(const std::string& path) const;
    // "127.0.0.1:<port>", the form of the game's server setting (Main::domain).
    std::string domain() const;
    // Requests answered so far, whatever their path.
    int requests() const { return requests_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace web_test
