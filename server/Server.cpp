/*
 * Brings up the record store, the routes and the HTTP listener as one server, and shuts them down
 * again. Starting keeps a fixed order: data folder, records, listening port, then the pages, whose
 * base URL may need that port, and last the event loops. Site refers to the config and record
 * store that Impl holds, so both must outlast the pages. Stopping halts HTTP before the records
 * go.
 */
#include "Server.h"

#include "AdPages.h"
#include "BrowserPages.h"
#include "HttpServer.h"
#include "RecordStore.h"
#include "Router.h"
#include "ServiceEndpoints.h"
#include "Site.h"
#include "SiteResponder.h"

#include <boost/asio/ip/address.hpp>

#include <sched.h>

#include <algorithm>
#include <thread>

namespace server {
namespace {

// The host of the server's own address: an address that listens everywhere is reached on
// loopback.
std::string urlHost(const std::string& listen) {
    boost::system::error_code ec;
    // Text that does not parse as an IP address, a host name included, also yields 127.0.0.1. IPv6
    // needs brackets in a URL: "::1" becomes "[::1]".
    const auto address = boost::asio::ip::make_address(listen, ec);
    if (ec || address.is_unspecified()) return "127.0.0.1";
    return address.is_v6() ? "[" + listen + "]" : listen;
}

// One event loop per core this process may run on, less the core the record writer keeps
// busy: a writer competing with every loop for its core would stall each in turn.
std::size_t defaultThreads() {
    cpu_set_t cores;
    const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0
                           ? CPU_COUNT(&cores)
                           : static_cast<int>(std::thread::hardware_concurrency());
    // Eight usable cores give seven loops. hardware_concurrency may return 0 when it cannot tell,
    // and the lower bound still leaves one loop.
    return static_cast<std::size_t>(std::max(1, usable - 1));
}

// A name such as "localhost" does not parse as an address, so it counts as beyond loopback and
// start demands an admin token for it.
bool isLoopback(const std::string& listen) {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(listen, ec);
    return !ec && address.is_loopback();
}

}  // namespace

// Members are destroyed in reverse order, so http goes before the responder, router and pages, and
// config goes after them.
struct Server::Impl {
    Impl(Config c, std::filesystem::path dir) : config(std::move(c)), dataDir(std::move(dir)) {}

    bool start(int requestedPort);
    bool unknownFaultPath();

    Config config;
    std::filesystem::path dataDir;
    std::string error;

    std::unique_ptr<RecordStore> records;
    std::unique_ptr<Site> site;
    std::unique_ptr<AdPages> adPages;
    std::unique_ptr<ServiceEndpoints> services;
    std::unique_ptr<BrowserPages> browserPages;
    Router router;
    std::unique_ptr<SiteResponder> responder;
    std::unique_ptr<HttpServer> http;
    bool started = false;
    int port = 0;
};

bool Server::Impl::start(int requestedPort) {
    if (started) {
        error = "the server was started already";
        return false;
    }
    // Set before the first check, so a start that fails cannot be tried again on the same object.
    started = true;
    if (!isLoopback(config.listen) && config.adminToken.empty()) {
        error = "listening on " + config.listen + " needs admin.token, or the statistics are open to the network";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot make the data folder " + dataDir.string() + ": " + ec.message();
        return false;
    }
    auto backend = openRecordBackend(config.database, dataDir, error);
    if (!backend) return false;
    records = RecordStore::open(std::move(backend), config.keepAdLoadsDays, config.maxBacklogRows, error);
    if (!records) return false;

    responder = std::make_unique<SiteResponder>(config, router, *records);
    const std::size_t threads = config.threads > 0 ? config.threads : defaultThreads();
    http = std::make_unique<HttpServer>(config.http, *responder, threads);
    // Must precede the pages: with port 0 the actual number is known only after listening, and
    // ownUrl is built from it.
    if (!http->listen(config.listen, requestedPort, error)) return false;
    port = http->port();

    const std::string ownUrl = "http://" + urlHost(config.listen) + ":" + std::to_string(port);
    site = std::make_unique<Site>(Site{config, config.publicUrl.empty() ? ownUrl : config.publicUrl, *records});
    adPages = std::make_unique<AdPages>(*site);
    services = std::make_unique<ServiceEndpoints>(*site);
    browserPages = std::make_unique<BrowserPages>(*site);
    adPages->addTo(router);
    services->addTo(router);
    browserPages->addTo(router);
    // Checked once all three groups have added their paths; any earlier, a valid fault path would
    // look unknown.
    if (unknownFaultPath()) {
        port = 0;
        return false;
    }
    // The router has no lock, so it is filled completely before the loops start.
    http->run();
    return true;
}

bool Server::Impl::unknownFaultPath() {
    for (const auto& [path, fault] : config.faults) {
        if (!router.contains(path)) {
            error = "faults: no page at " + path;
            return true;
        }
    }
    return false;
}

Server::Server(Config config, std::filesystem::path dataDir)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(dataDir))) {}

Server::~Server() { stop(); }

bool Server::start(int port) { return impl_->start(port); }

void Server::stop() {
    // Handlers record into the store, so HTTP stops before the store is destroyed.
    if (impl_->http) impl_->http->stop();
    impl_->records.reset();  // writes the rows still queued
}

bool Server::running() const { return impl_->http && impl_->http->running(); }

int Server::port() const { return impl_->port; }

std::string Server::baseUrl() const {
    return "http://" + urlHost(impl_->config.listen) + ":" + std::to_string(impl_->port);
}

const std::string& Server::error() const { return impl_->error; }

}  // namespace server
