/*
 * Builds the two ends that the social tests connect: a real server on a loopback port and a
 * headless device with the game's root on it. A test passes the server's host to the game or
 * straight to the code under test, ticks the device so that requests move on, and reads the
 * server's counts. Both ends keep their data in temporary folders of their own.
 */
#include "SocialFixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/RegistScenes.h"
#include "platform/Http.h"

LoopbackServer::LoopbackServer(const std::string& configOverrides) {
    std::string error;
    std::optional<server::Config> config = server::loadConfig(configOverrides, error);
    if (!config) throw std::runtime_error("bad test configuration: " + error);
    server_ = std::make_unique<server::Server>(std::move(*config), dir_.path());
    // Port 0 lets the system pick a free port, which host() later reads back through baseUrl().
    if (!server_->start(0)) throw std::runtime_error("the test server did not start: " + server_->error());
}

LoopbackServer::~LoopbackServer() { server_->stop(); }

std::string LoopbackServer::host() const { return server_->baseUrl().substr(std::string("http://").size()); }

nlohmann::json LoopbackServer::stats() const {
    platform::HttpClient http;
    std::optional<platform::HttpResponse> answer;
    http.get(server_->baseUrl() + "/admin/stats", 5000, [&](const platform::HttpResponse& r) { answer = r; });
    // Blocks until the callback has run, without ticking the game, so counts can be read between
    // two frames.
    while (!answer) {
        http.waitForActivity(50);
        http.poll();
    }
    if (!answer->ok()) throw std::runtime_error("stats: " + answer->error);
    return nlohmann::json::parse(answer->body);
}

GameOnDevice::GameOnDevice(const std::string& profile, const std::string& domain, bool withScenes)
    : profile_(profile), domain_(domain), withScenes_(withScenes) {
    restart();
}

void GameOnDevice::restart() {
    // The root uses the device's services and must go first; both are gone before a new device
    // opens the same folder. References taken from device() or root() end here.
    root_.reset();
    device_.reset();
    device_ = std::make_unique<platform::HeadlessPlatform>(
        platform::HeadlessOptions{.device = profile_, .dataDir = dir_.path()});
    MainSetup setup;
    setup.domain = domain_;
    setup.push_domain = domain_;
    if (withScenes_) setup.registerScenes = registGameScenes;
    root_ = std::make_unique<Main>(device_->services(), std::move(setup));
}

bool GameOnDevice::tickUntil(const std::function<bool()>& done, int maxTicks) {
    // The condition is checked before a tick and once more after the last, so a condition that
    // already holds costs no tick.
    for (int i = 0; i < maxTicks; ++i) {
        if (done()) return true;
        device_->tick();
    }
    return done();
}

std::string refusingHost() {
    // A port that was free a moment ago: bound, then closed again.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, so the system assigns one, and getsockname reads it
    // back.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}
