#include "Server.h"

#include "AdPages.h"
#include "BrowserPages.h"
#include "Html.h"
#include "RecordStore.h"
#include "Router.h"
#include "ServiceEndpoints.h"
#include "Site.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace server {
namespace {

constexpr const char* kHost = "127.0.0.1";

const char* reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        default:
            return "Internal Server Error";
    }
}

// Error pages carry "ページが" in their title, so the game never takes one for an ad.
Answer errorPage(int status) {
    const std::string title = std::string(status == 404 ? "ページが見つかりません" : "ページが表示できません") + " (" +
                              std::to_string(status) + " " + reason(status) + ")";
    return htmlAnswer(htmlPage({title, "FFFFFF", "222222", 0, 0}, "<p>" + htmlEscape(title) + "</p>"), status);
}

// A fault's error page answers with the status its title begins with, if any ("404 Not
// Found" is a 404), else 200 like a server that hides its errors in the page.
Answer faultPage(const std::string& title) {
    int status = 200;
    if (title.size() >= 3 && std::isdigit(static_cast<unsigned char>(title[0])) &&
        std::isdigit(static_cast<unsigned char>(title[1])) && std::isdigit(static_cast<unsigned char>(title[2])) &&
        (title.size() == 3 || title[3] == ' ')) {
        const int code = std::stoi(title.substr(0, 3));
        if (code >= 200 && code <= 599) status = code;
    }
    return htmlAnswer(htmlPage({title, "FFFFFF", "222222", 0, 0}, "<p>" + htmlEscape(title) + "</p>"), status);
}

// No page lives outside the fixed addresses, and none is a file; a path that climbs out of
// its folder or names one in another form is refused before routing.
bool climbsOrDisguises(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return true;
    }
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == ".." || segment == ".") return true;
        start = end + 1;
    }
    return false;
}

void send(httplib::Response& res, const Answer& answer) {
    const Answer& shown = answer.status >= 400 && answer.body.empty() ? errorPage(answer.status) : answer;
    res.status = shown.status;
    res.set_content(shown.body, shown.contentType.empty() ? "text/plain; charset=utf-8" : shown.contentType);
}

// Sends the headers and the first bytes of a page, then gives up on the connection.
void cutShort(httplib::Response& res) {
    static const std::string opening = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<title>";
    res.status = 200;
    res.set_content_provider(4096, "text/html; charset=utf-8",
                             [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(opening.data(), opening.size());
                                 return false;
                             });
}

}  // namespace

struct Server::Impl {
    Impl(Config c, std::filesystem::path dir) : config(std::move(c)), dataDir(std::move(dir)) {}

    bool start(int requestedPort);
    void stop();
    void serve(const httplib::Request& req, httplib::Response& res);
    bool unknownFaultPath();
    void wait(int milliseconds);

    Config config;
    std::filesystem::path dataDir;
    std::string error;

    std::unique_ptr<RecordStore> records;
    std::unique_ptr<Site> site;
    std::unique_ptr<AdPages> adPages;
    std::unique_ptr<ServiceEndpoints> services;
    std::unique_ptr<BrowserPages> browserPages;
    Router router;

    httplib::Server http;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    bool started = false;
    int port = 0;

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
};

bool Server::Impl::start(int requestedPort) {
    if (started) {
        error = "the server was started already";
        return false;
    }
    started = true;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot make the data folder " + dataDir.string() + ": " + ec.message();
        return false;
    }
    records = RecordStore::open(dataDir / "kabemi-server.db", error);
    if (!records) return false;

    site = std::make_unique<Site>(Site{config, "", *records});
    adPages = std::make_unique<AdPages>(*site);
    services = std::make_unique<ServiceEndpoints>(*site);
    browserPages = std::make_unique<BrowserPages>(*site);
    adPages->addTo(router);
    services->addTo(router);
    browserPages->addTo(router);
    if (unknownFaultPath()) return false;

    // httplib's default also sets SO_REUSEPORT, which lets a second server share the port and
    // take half of the game's requests; a port in use must fail the start instead.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Headers and body go out in two writes; without this the second waits for a delayed ACK.
    http.set_tcp_nodelay(true);
    // A kept-alive connection holds its thread, so the pool bounds how many clients are served at once.
    http.new_task_queue = [threads = config.threads] { return new httplib::ThreadPool(threads); };
    http.set_keep_alive_max_count(1000);
    http.set_payload_max_length(64 * 1024);
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        serve(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    port = requestedPort == 0 ? http.bind_to_any_port(kHost)
                              : (http.bind_to_port(kHost, requestedPort) ? requestedPort : -1);
    if (port <= 0) {
        error = "cannot listen on " + std::string(kHost) + ":" + std::to_string(requestedPort);
        port = 0;
        return false;
    }
    site->baseUrl =
        config.publicUrl.empty() ? "http://" + std::string(kHost) + ":" + std::to_string(port) : config.publicUrl;
    thread = std::thread([this] {
        http.listen_after_bind();
        listenEnded = true;
    });
    // stop() only takes effect once the loop runs, so start returns when it does.
    while (!http.is_running() && !listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (listenEnded) {
        error = "the server stopped at once";
        return false;
    }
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

void Server::Impl::stop() {
    {
        std::lock_guard lock(stopMutex);
        stopping = true;
    }
    stopSignal.notify_all();
    http.stop();
    if (thread.joinable()) thread.join();
    records.reset();  // writes the rows still queued
}

void Server::Impl::wait(int milliseconds) {
    std::unique_lock lock(stopMutex);
    stopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
}

void Server::Impl::serve(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    try {
        if (req.method != "GET" && req.method != "HEAD") return send(res, {405, {}, {}});
        const std::string_view target = req.target;
        const std::size_t mark = target.find('?');
        const std::string_view rawPath = target.substr(0, mark);
        const std::string_view rawQuery = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
        if (rawQuery.size() > config.maxQueryBytes) return send(res, {400, {}, {}});
        const auto path = percentDecode(rawPath);
        if (!path || climbsOrDisguises(*path)) return send(res, {400, {}, {}});
        const Handler* handler = router.find(*path);
        if (!handler) return send(res, {404, {}, {}});

        const Request request{Query::parse(rawQuery), req.get_header_value("Authorization")};
        const auto faultEntry = config.faults.find(*path);
        const Fault* fault = faultEntry == config.faults.end() ? nullptr : &faultEntry->second;
        if (fault && fault->delayMs > 0) wait(fault->delayMs);
        if (fault && fault->closeEarly) return cutShort(res);
        if (fault && !fault->errorTitle.empty()) return send(res, faultPage(fault->errorTitle));

        Answer answer = (*handler)(request);
        if (fault && fault->empty && answer.status == 200) answer.body.clear();
        send(res, answer);
    } catch (const BadRequest&) {
        send(res, {400, {}, {}});
    } catch (...) {
        send(res, {500, {}, {}});
    }
}

Server::Server(Config config, std::filesystem::path dataDir)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(dataDir))) {}

Server::~Server() { stop(); }

bool Server::start(int port) { return impl_->start(port); }

void Server::stop() {
    if (impl_->started) impl_->stop();
}

bool Server::running() const { return impl_->http.is_running(); }

int Server::port() const { return impl_->port; }

std::string Server::baseUrl() const { return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port); }

const std::string& Server::error() const { return impl_->error; }

}  // namespace server
