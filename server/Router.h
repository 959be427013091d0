#pragma once

#include "Answer.h"
#include "Query.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace server {

struct Request {
    Query query;
    std::string_view authorization;  // the Authorization header, empty when absent
};

// Fills `out`, whose body is empty (a reused buffer: append to it).
using Handler = std::function<void(const Request&, Answer& out)>;

// Exact paths to their handlers; the game asks for fixed addresses only.
class Router {
public:
    void add(std::string path, Handler handler) { routes_[std::move(path)] = std::move(handler); }
    const Handler* find(std::string_view path) const {
        const auto found = routes_.find(path);
        return found == routes_.end() ? nullptr : &found->second;
    }
    bool contains(std::string_view path) const { return find(path) != nullptr; }

private:
    std::map<std::string, Handler, std::less<>> routes_;
};

}  // namespace server
