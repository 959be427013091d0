#include "SiteResponder.h"

#include "Html.h"

#include <boost/beast/http/status.hpp>

#include <cctype>
#include <optional>

namespace server {
namespace {

void titledPage(Answer& out, const std::string& title, int status) {
    htmlAnswer(out, htmlPage({title, "FFFFFF", "222222", 0, 0}, "<p>" + htmlEscape(title) + "</p>"), status);
}

// A fault's error page answers with the status its title begins with, if any ("404 Not
// Found" is a 404), else 200 like a server that hides its errors in the page.
int faultStatus(const std::string& title) {
    if (title.size() >= 3 && std::isdigit(static_cast<unsigned char>(title[0])) &&
        std::isdigit(static_cast<unsigned char>(title[1])) && std::isdigit(static_cast<unsigned char>(title[2])) &&
        (title.size() == 3 || title[3] == ' ')) {
        const int code = std::stoi(title.substr(0, 3));
        if (code >= 200 && code <= 599) return code;
    }
    return 200;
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

}  // namespace

// Error pages carry "ページが" in their title, so the game never takes one for an ad.
void SiteResponder::refuse(int status, Answer& answer) {
    const std::string title =
        std::string(status == 404 ? "ページが見つかりません" : "ページが表示できません") + " (" +
        std::to_string(status) + " " +
        std::string(boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status))) + ")";
    titledPage(answer, title, status);
}

void SiteResponder::respond(const RequestHead& request, Reply& reply) {
    try {
        route(request, reply);
    } catch (const BadRequest&) {
        reply.answer.body.clear();
        reply.answer.status = 400;
    } catch (...) {
        reply.answer.body.clear();
        reply.answer.status = 500;
    }
    if (reply.answer.status >= 400 && reply.answer.body.empty()) refuse(reply.answer.status, reply.answer);
}

void SiteResponder::route(const RequestHead& request, Reply& reply) {
    Answer& answer = reply.answer;
    if (request.method != "GET" && request.method != "HEAD") {
        answer.status = 405;
        return;
    }
    const std::size_t mark = request.target.find('?');
    const std::string_view rawPath = request.target.substr(0, mark);
    const std::string_view rawQuery =
        mark == std::string_view::npos ? std::string_view() : request.target.substr(mark + 1);
    if (rawQuery.size() > config_.maxQueryBytes) {
        answer.status = 400;
        return;
    }
    // The game's paths are plain; only a path with an escape in it is decoded.
    std::optional<std::string> decoded;
    if (rawPath.find('%') != std::string_view::npos) {
        decoded = percentDecode(rawPath);
        if (!decoded) {
            answer.status = 400;
            return;
        }
    }
    const std::string_view path = decoded ? std::string_view(*decoded) : rawPath;
    if (climbsOrDisguises(path)) {
        answer.status = 400;
        return;
    }
    const Handler* handler = router_.find(path);
    if (!handler) {
        answer.status = 404;
        return;
    }
    const auto faultEntry = config_.faults.find(path);
    if (faultEntry != config_.faults.end()) {
        const Fault& fault = faultEntry->second;
        reply.delayMs = fault.delayMs;
        if (fault.closeEarly) {
            reply.cutShort = true;
            return;
        }
        if (!fault.errorTitle.empty()) return titledPage(answer, fault.errorTitle, faultStatus(fault.errorTitle));
    }
    (*handler)(Request{Query(rawQuery), request.authorization}, answer);
    if (faultEntry != config_.faults.end() && faultEntry->second.empty && answer.status == 200) answer.body.clear();
}

}  // namespace server
