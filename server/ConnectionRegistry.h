#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace server {

class HttpConnection;

// The connections alive, so that stopping the server can end each of them.
class ConnectionRegistry {
public:
    // False once the server is stopping: the connection is to close at once.
    bool add(const std::shared_ptr<HttpConnection>& connection);
    void remove(HttpConnection* connection);
    // Asks every connection, on its own executor, to end; later ones are refused.
    void shutdownAll();

private:
    std::mutex mutex_;
    bool stopping_ = false;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> live_;
};

}  // namespace server
