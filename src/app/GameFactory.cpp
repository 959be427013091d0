#include <iostream>

#include "Commands.h"
#include "GameSession.h"
#include "server/Server.h"
#include "platform/Files.h"
#include "platform/Services.h"

namespace app {

namespace {

// The built-in server on a free loopback port, its records under the data folder; null (with a
// line on standard error) when it cannot start, and the game then plays without one.
std::unique_ptr<server::Server> startBuiltInServer(const platform::Files& files) {
    std::string error;
    std::optional<server::Config> config = server::loadConfig({}, error);
    if (config) {
        auto built = std::make_unique<server::Server>(std::move(*config), files.privateStorageDir() / "server");
        if (built->start(0)) return built;
        error = built->error();
    }
    std::cerr << "kabemi: the built-in server could not start (" << error << "); playing without a server\n";
    return nullptr;
}

}  // namespace

std::optional<std::string> serverDomain(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string hostPort = url.substr(scheme.size());
    if (!hostPort.empty() && hostPort.back() == '/') hostPort.pop_back();
    if (hostPort.empty() || hostPort.find_first_of("/?#@ ") != std::string::npos) return std::nullopt;
    return hostPort;
}

std::unique_ptr<platform::GameHooks> createGame(platform::Services& services, const Options& options) {
    MainSetup setup;
    std::unique_ptr<server::Server> builtIn;
    if (options.noServer) {
        setup.domain.clear();
    } else if (options.serverUrl) {
        setup.domain = serverDomain(*options.serverUrl).value_or("");
    } else if ((builtIn = startBuiltInServer(services.files))) {
        setup.domain = "127.0.0.1:" + std::to_string(builtIn->port());
    } else {
        setup.domain.clear();
    }
    setup.push_domain = setup.domain;
    return std::make_unique<GameSession>(services, std::move(setup), std::move(builtIn));
}

}  // namespace app
