#include "ConnectionRegistry.h"

#include "HttpConnection.h"

#include <boost/asio/post.hpp>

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

void ConnectionRegistry::shutdownAll() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [raw, weak] : live_) {
        if (auto connection = weak.lock()) {
            boost::asio::post(connection->executor(), [connection] { connection->shutdown(); });
        }
    }
}

}  // namespace server
