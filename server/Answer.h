#pragma once

#include <string>
#include <utility>

namespace server {

// What an endpoint answers, before any fault of the configuration is applied.
struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
};

inline Answer htmlAnswer(std::string body, int status = 200) {
    return {status, "text/html; charset=utf-8", std::move(body)};
}

inline Answer textAnswer(std::string body, int status = 200) {
    return {status, "text/plain; charset=utf-8", std::move(body)};
}

}  // namespace server
