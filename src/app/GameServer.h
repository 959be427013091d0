#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace server {
class Server;
}

namespace app {

struct Options;

// The application server the game talks to, as the command line chose it: the built-in one
// started in-process on a free loopback port (its records under the data folder), another one
// (--server URL), or none (--no-server). It is made before the platform, so that it stops after
// the platform's HTTP connections to it have closed.
class GameServer {
public:
    // A built-in server that cannot start leaves the game without one (said on standard error).
    static GameServer choose(const Options& options, const std::filesystem::path& dataDir);

    GameServer(GameServer&&) noexcept;
    GameServer& operator=(GameServer&&) noexcept;
    ~GameServer();

    // "host:port" for the root's domain; empty without a server.
    const std::string& domain() const { return domain_; }
    bool builtIn() const { return static_cast<bool>(server_); }

private:
    GameServer() = default;

    std::unique_ptr<server::Server> server_;
    std::string domain_;
};

}  // namespace app
