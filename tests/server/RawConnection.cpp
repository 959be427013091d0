#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace server_test {

RawConnection::RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to the server");
    }
    timeval patience{10, 0};  // a test that hangs fails instead
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t RawConnection::flood(const std::string& opening, std::size_t total) {
    if (!send(opening)) return 0;
    const std::string filler(65536, 'a');
    std::size_t sent = opening.size();
    while (sent < total) {
        pollfd ready{fd_, POLLIN | POLLOUT, 0};
        if (poll(&ready, 1, 10000) <= 0 || (ready.revents & (POLLIN | POLLERR | POLLHUP))) break;
        const ssize_t n =
            ::send(fd_, filler.data(), std::min(filler.size(), total - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) break;
        if (n > 0) sent += static_cast<std::size_t>(n);
    }
    return sent;
}

bool RawConnection::fill() {
    char chunk[16384];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

RawConnection::Response RawConnection::read(bool head) {
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill()) return {};
    }
    Response response;
    const std::string block = buffer_.substr(0, end + 2);
    buffer_.erase(0, end + 4);
    std::size_t line = block.find("\r\n");
    response.status = std::stoi(block.substr(block.find(' ') + 1, 3));
    for (std::size_t at = line + 2; at < block.size(); at = line + 2) {
        line = block.find("\r\n", at);
        const std::string field = block.substr(at, line - at);
        const std::size_t colon = field.find(':');
        std::string name = field.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        response.headers[name] = field.substr(std::min(field.size(), colon + 2));
    }
    const auto length = response.headers.find("content-length");
    const std::size_t size = head || length == response.headers.end() ? 0 : std::stoul(length->second);
    while (buffer_.size() < size) {
        if (!fill()) return {};
    }
    response.body = buffer_.substr(0, size);
    buffer_.erase(0, size);
    return response;
}

bool RawConnection::closedByServer(int seconds) {
    pollfd ready{fd_, POLLIN, 0};
    for (int waited = 0; waited < seconds * 10; ++waited) {
        if (poll(&ready, 1, 100) > 0) {
            char byte;
            const ssize_t n = recv(fd_, &byte, 1, 0);
            if (n <= 0) return true;
            buffer_ += byte;
        }
    }
    return false;
}

long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace server_test
