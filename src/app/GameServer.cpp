/*
 * Turns the command line's server options into a GameServer: --no-server wins over an address, and
 * an address wins over the built-in server. A choice that does not work out leaves the domain
 * empty, which the game reads as having no server.
 */
#include "GameServer.h"

#include <iostream>

#include "Commands.h"
#include "server/Server.h"

namespace app {
namespace {

// One player sends a few requests at a time: two loops answer two at once, and more would
// only be threads that wait.
constexpr std::size_t kBuiltInEventLoops = 2;

}  // namespace

GameServer GameServer::choose(const Options& options, const std::filesystem::path& dataDir) {
    GameServer chosen;
    if (options.noServer) return chosen;
    if (options.serverUrl) {
        // An address that serverDomain() refuses ends as an empty domain; the built-in server is
        // not tried in its place.
        chosen.domain_ = serverDomain(*options.serverUrl).value_or("");
        return chosen;
    }
    std::string error;
    std::optional<server::Config> config = server::loadConfig({}, error);
    if (config) {
        config->threads = kBuiltInEventLoops;
        auto built = std::make_unique<server::Server>(std::move(*config), dataDir / "server");
        // Port 0 asks for any free port, so the real number has to be read back from port().
        if (built->start(0)) {
            chosen.domain_ = "127.0.0.1:" + std::to_string(built->port());
            chosen.server_ = std::move(built);
            return chosen;
        }
        error = built->error();
    }
    std::cerr << "kabemi: the built-in server could not start (" << error << "); playing without a server\n";
    return chosen;
}

GameServer::GameServer(GameServer&&) noexcept = default;
GameServer& GameServer::operator=(GameServer&&) noexcept = default;
GameServer::~GameServer() = default;

std::optional<std::string> serverDomain(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string hostPort = url.substr(scheme.size());
    if (!hostPort.empty() && hostPort.back() == '/') hostPort.pop_back();
    if (hostPort.empty() || hostPort.find_first_of("/?#@ ") != std::string::npos) return std::nullopt;
    return hostPort;
}

}  // namespace app
