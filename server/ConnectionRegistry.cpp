#include "ConnectionRegistry.h"

#include "HttpConnection.h"

#include <boost/asio/post.hpp>

#include <vector>

namespace server {

bool ConnectionRegistry::add(const std::shared_ptr<HttpConnection>& connection) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    live_.emplace(connection.get(), connection);
    return true;
}

void ConnectionRegistry::remove(HttpConnection* connection) {
    std::lock_guard lock(mutex_);
    live_.erase(connection);
}

// The connections are asked outside the lock: the last reference to one may be dropped here,
// and its destructor takes the lock to leave the registry.
void ConnectionRegistry::shutdownAll() {
    std::vector<std::shared_ptr<HttpConnection>> connections;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [raw, weak] : live_) {
            if (auto connection = weak.lock()) connections.push_back(std::move(connection));
        }
    }
    for (auto& connection : connections) {
        boost::asio::post(connection->executor(), [connection] { connection->shutdown(); });
    }
}

}  // namespace server
