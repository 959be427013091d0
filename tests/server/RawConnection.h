#pragma once

#include <map>
#include <string>

namespace server_test {

// A plain TCP connection to the server, for what an HTTP client library hides: pipelining,
// partial requests, oversized headers, and how and when the server closes.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the server has closed (or reset) the connection.
    bool send(const std::string& bytes);
    // Sends `opening`, then filler bytes up to `total` as fast as the server takes them, until
    // an answer is there to read or the connection ends. Gives the bytes sent.
    std::size_t flood(const std::string& opening, std::size_t total);

    struct Response {
        int status = 0;                              // 0: the connection ended before a whole answer
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    // One answer; `head` leaves out the body a HEAD request's answer announces.
    Response read(bool head = false);
    // True once the server has closed the connection; waits up to `seconds` for it.
    bool closedByServer(int seconds = 10);

private:
    bool fill();  // reads more into buffer_; false at the end of the stream

    int fd_ = -1;
    std::string buffer_;
};

// The resident memory of this process, in bytes.
long long residentBytes();

}  // namespace server_test
