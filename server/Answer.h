#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace server {

// What an endpoint answers, before any fault of the configuration is applied. The body is a
// buffer the connection reuses from one request to the next, so endpoints append to it.
struct Answer {
    int status = 200;
    std::string_view contentType;  // a literal: the few types the server speaks
    std::string body;
    // Non-zero: the answer waits until this batch of records is durable (a report the
    // client must not think kept before it is).
    std::uint64_t awaitsRecords = 0;
};

constexpr std::string_view kHtml = "text/html; charset=utf-8";
constexpr std::string_view kText = "text/plain; charset=utf-8";
constexpr std::string_view kJson = "application/json";

inline void htmlAnswer(Answer& out, std::string_view body, int status = 200) {
    out.status = status;
    out.contentType = kHtml;
    out.body.assign(body);
}

inline void textAnswer(Answer& out, std::string_view body, int status = 200) {
    out.status = status;
    out.contentType = kText;
    out.body.assign(body);
}

}  // namespace server
