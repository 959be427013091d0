#pragma once

#include <string>

// Starts the iOS remote-notification registration with the push server.
class PushRegistrar {
public:
    virtual ~PushRegistrar() = default;
    virtual void _regist(const std::string& appId, const std::string& clientId, const std::string& domain) = 0;
};
