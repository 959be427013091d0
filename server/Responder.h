#pragma once

#include "Answer.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace server {

// One request as the HTTP layer hands it on; the views live while the request is answered.
struct RequestHead {
    std::string_view method;
    std::string_view target;         // path and query, as sent
    std::string_view authorization;  // the Authorization header, empty when absent
};

// An answer and how the connection is to deliver it.
struct Reply {
    Answer answer;
    int delayMs = 0;        // wait this long before answering
    bool cutShort = false;  // send the headers and the first bytes of a page, then drop the connection
};

// What the HTTP layer asks of the site: fill `reply` (cleared, its buffers kept) for `request`.
// Called on the connection's own thread; must not block.
class Responder {
public:
    virtual ~Responder() = default;
    virtual void respond(const RequestHead& request, Reply& reply) = 0;
    // The error page for a request the HTTP layer refuses before it is routed (400, 413, 414, 431).
    virtual void refuse(int status, Answer& answer) = 0;
    // Calls `done` (from any thread) once batch `awaitsRecords` is durable, or has failed.
    virtual void afterRecords(std::uint64_t batch, std::function<void(bool durable)> done) = 0;
};

}  // namespace server
