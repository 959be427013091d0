// kabemi-server: the game's application server and push server, run on its own.
#include "Server.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct Arguments {
    int port = 0;
    std::string dataDir;
    std::string configFile;
    std::string database;
};

// Flags come in pairs with their values; a flag without one, an unknown flag, or a missing port or
// data folder gives nullopt. When a flag is repeated, the last value wins.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments a;
    // Port 0 is a valid choice, so the number itself cannot tell that --port was left out.
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (flag == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // The end pointer rejects "80x". An empty value needs its own test, since strtol would
            // read it as 0 with nothing left over.
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) return std::nullopt;
            a.port = static_cast<int>(port);
            havePort = true;
        } else if (flag == "--data") {
            a.dataDir = value;
        } else if (flag == "--config") {
            a.configFile = value;
        } else if (flag == "--database") {
            a.database = value;
        } else {
            return std::nullopt;
        }
    }
    if (!havePort || a.dataDir.empty()) return std::nullopt;
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::fprintf(stderr,
                     "usage: kabemi-server --port N --data DIR [--config FILE] [--database postgresql://...]\n"
                     "  (port 0: any free port; without --database the records go to SQLite in DIR)\n");
        // Status 2 means bad arguments, 1 a configuration or start that failed.
        return 2;
    }
    std::string error;
    auto config = arguments->configFile.empty() ? server::loadConfig({}, error)
                                                : server::loadConfigFile(arguments->configFile, error);
    if (!config) {
        std::fprintf(stderr, "kabemi-server: %s\n", error.c_str());
        return 1;
    }
    // The command line wins over the configuration file.
    if (!arguments->database.empty()) config->database = arguments->database;

    // The request threads inherit this mask, so the signals reach the sigwait below only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    server::Server server(std::move(*config), arguments->dataDir);
    if (!server.start(arguments->port)) {
        std::fprintf(stderr, "kabemi-server: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("kabemi-server listening on %s\n", server.baseUrl().c_str());
    // Into a pipe the line would sit in the buffer while sigwait blocks, and a reader would not
    // learn the address.
    std::fflush(stdout);

    int received = 0;
    // A signal that came during the start is still pending and is taken here at once, so the
    // server is stopped in order instead of the process being killed.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
