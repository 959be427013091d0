#pragma once

#include <memory>
#include <string>

#include "platform/Http.h"

namespace platform {
struct Services;
class Timer;
}  // namespace platform

class MySqlLite;

// The one-time install report to the application server. The store's `install` becomes 1 once
// the server has answered; until then every start of the game reports again.
class MyDB {
public:
    explicit MyDB(platform::Services& services);
    ~MyDB();
    MyDB(const MyDB&) = delete;
    MyDB& operator=(const MyDB&) = delete;

    // platform: 1 on iOS, 2 otherwise. Does nothing while a report is under way.
    void _install(const std::string& domain, const std::string& appPrefix, MySqlLite& store, int platform);

    int install_chu = 0;

    static constexpr int TIME_OUT_MS = 3000;

private:
    void finish();

    platform::Services& services_;
    platform::RequestId request_ = 0;
    std::shared_ptr<platform::Timer> timeOut_;
};
