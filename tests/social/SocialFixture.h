#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Main.h"
#include "platform/HeadlessPlatform.h"
#include "server/Server.h"
#include "support/TempDir.h"

// A host on which nothing listens: connections are refused at once.
std::string refusingHost();

// The application server on a free loopback port, with fault switches laid over its defaults.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::string& configOverrides = {});
    ~LoopbackServer();

    // "127.0.0.1:<port>", the form of the root's `domain`.
    std::string host() const;
    // The server's counts (/admin/stats), fetched with the game's own HTTP client.
    nlohmann::json stats() const;

private:
    TempDir dir_{"social-server"};
    std::unique_ptr<server::Server> server_;
};

// A headless device of the given profile with the game's root on it, pointed at `domain` (by
// default a host that refuses, so the root's own start-up reports go nowhere); with its scenes,
// the start-up goes on to the title screen.
class GameOnDevice {
public:
    explicit GameOnDevice(const std::string& profile, const std::string& domain = refusingHost(),
                          bool withScenes = false);

    platform::HeadlessPlatform& device() { return *device_; }
    Main& root() { return *root_; }
    // Ticks until `done` holds or `maxTicks` have run; true when it held.
    bool tickUntil(const std::function<bool()>& done, int maxTicks = 240);
    // Builds a new root on the same data folder, as the next start of the game does.
    void restart();

private:
    std::string profile_;
    std::string domain_;
    bool withScenes_;
    TempDir dir_{"social"};
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};

