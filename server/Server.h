#pragma once

#include "Config.h"

#include <filesystem>
#include <memory>
#include <string>

namespace server {

// The application server and push server in one: every address the game calls. It serves
// from threads of its own; start, port, baseUrl and stop may be called from any one thread.
class Server {
public:
    // Records go to a SQLite file in `dataDir`, made when missing.
    Server(Config config, std::filesystem::path dataDir);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on the configured address (127.0.0.1 unless set); port 0 takes any free port.
    // False (with error()) when the data folder, the records or the port cannot be had, a
    // fault names an unknown path, or the address reaches beyond loopback without an admin token.
    bool start(int port = 0);
    // Stops listening and waits for the answers under way; a delayed answer is cut short.
    void stop();
    bool running() const;

    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>" on loopback
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
