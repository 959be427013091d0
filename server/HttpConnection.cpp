#include "HttpConnection.h"

#include "ByteRange.h"
#include "ConnectionRegistry.h"
#include "Html.h"

#include <boost/asio/write.hpp>

#include <array>

namespace server {
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

// Enough for the next request of a kept-alive client; the parser asks for more when needed.
constexpr std::size_t kFirstRead = 4096;
// What one read takes when the parser asks for more, as Beast's own read loop does.
constexpr std::size_t kMoreRead = 65536;
// Bytes of a refused request read and thrown away before closing, so the client gets to read
// the refusal instead of a reset.
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr std::string_view kOpening = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<title>";

bool isBodyPastItsLimit(const beast::error_code& ec) {
    return ec == http::error::body_limit || ec == http::error::buffer_overflow;
}

}  // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, const HttpLimits& limits, Responder& responder,
                               ConnectionRegistry& registry)
    : socket_(std::move(socket)),
      buffer_(limits.headerBlockBytes + limits.bodyBytes),
      timer_(socket_.get_executor()),
      delay_(socket_.get_executor()),
      limits_(limits),
      responder_(responder),
      registry_(registry) {}

HttpConnection::~HttpConnection() { registry_.remove(this); }

void HttpConnection::start() {
    if (!registry_.add(shared_from_this())) return close();
    beast::error_code ignored;
    socket_.set_option(net::ip::tcp::no_delay(true), ignored);
    // Writes are tried at once and only wait in the loop when the socket is full.
    socket_.non_blocking(true, ignored);
    awaitRequest();
}

void HttpConnection::shutdown() {
    stopping_ = true;
    if (writing_) return;  // onSent closes
    delay_.cancel();
    close();
}

// Waiting for the first byte of a request is the idle time-out's; the rest is the header's.
// A pipelined request waits for the next turn, so that a client with many cannot keep the
// other connections of its loop waiting.
void HttpConnection::awaitRequest() {
    if (stopping_) return close();
    if (buffer_.size() > 0) return net::post(executor(), [self = shared_from_this()] { self->startRequest(); });
    expireAt(Clock::now() + std::chrono::milliseconds(limits_.idleTimeoutMs));
    socket_.async_read_some(buffer_.prepare(kFirstRead),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                if (ec) return self->close();
                                self->buffer_.commit(n);
                                self->startRequest();
                            });
}

void HttpConnection::startRequest() {
    if (stopping_) return close();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBlockBytes));
    parser_->body_limit(limits_.bodyBytes);
    headerDeadlineSet_ = false;
    parseRequest();
}

// Beast's read loop, run on what the buffer holds: the parser takes what it can and asks for
// more when the request is not complete.
void HttpConnection::parseRequest() {
    beast::error_code ec;
    while (!parser_->is_done()) {
        if (buffer_.size() == 0) return readMore();
        buffer_.consume(parser_->put(buffer_.data(), ec));
        if (ec == http::error::need_more) return readMore();
        if (ec) return onRequest(ec);
    }
    onRequest(ec);
}

void HttpConnection::readMore() {
    const std::size_t room = beast::read_size(buffer_, kMoreRead);
    if (room == 0) return onRequest(http::error::buffer_overflow);
    if (!headerDeadlineSet_) {
        headerDeadlineSet_ = true;
        expireAt(Clock::now() + std::chrono::milliseconds(limits_.headerTimeoutMs));
    }
    socket_.async_read_some(buffer_.prepare(room), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        self->buffer_.commit(n);
        if (ec == net::error::eof) {
            // A request cut off by the end of the stream is broken; none begun is a goodbye.
            if (!self->parser_->got_some()) return self->onRequest(http::error::end_of_stream);
            ec = {};
            self->parser_->put_eof(ec);
            return self->onRequest(ec);
        }
        if (ec) return self->onRequest(ec);
        self->parseRequest();
    });
}

void HttpConnection::onRequest(beast::error_code ec) {
    // Without a target the parser never got past the request line: that alone is too long.
    if (ec == http::error::header_limit) return refuse(parser_->get().target().empty() ? 414 : 431);
    if (isBodyPastItsLimit(ec)) return refuse(413);
    if (ec == http::error::end_of_stream || ec == net::error::operation_aborted || ec == net::error::connection_reset) {
        return close();
    }
    if (ec) return refuse(400);
    if (const int status = overLimit()) return refuse(status);
    answer();
}

int HttpConnection::overLimit() const {
    const auto& request = parser_->get();
    if (request.method_string().size() + request.target().size() + sizeof(" HTTP/1.1\r\n") > limits_.requestLineBytes) {
        return 414;
    }
    for (const auto& field : request) {
        if (field.name_string().size() + field.value().size() + sizeof(": \r\n") > limits_.headerLineBytes) {
            return 431;
        }
    }
    return 0;
}

void HttpConnection::answer() {
    expireAt(Clock::time_point::max());
    const auto& request = parser_->get();
    keepAlive_ = request.keep_alive();
    headOnly_ = request.method() == http::verb::head;
    reply_.answer.status = 200;
    reply_.answer.contentType = {};
    reply_.answer.body.clear();
    reply_.answer.awaitsRecords = 0;
    reply_.delayMs = 0;
    reply_.cutShort = false;
    const auto authorization = request.find(http::field::authorization);
    responder_.respond({request.method_string(), request.target(),
                        authorization == request.end() ? std::string_view() : authorization->value()},
                       reply_);
    if (reply_.answer.awaitsRecords == 0) return proceed();
    responder_.afterRecords(reply_.answer.awaitsRecords, [self = shared_from_this()](bool durable) {
        net::post(self->executor(), [self, durable] {
            if (self->stopping_) return self->close();
            if (!durable) {
                self->reply_.answer.body.clear();
                self->responder_.refuse(500, self->reply_.answer);
            }
            self->proceed();
        });
    });
}

void HttpConnection::proceed() {
    if (reply_.delayMs <= 0) return deliver();
    delay_.expires_after(std::chrono::milliseconds(reply_.delayMs));
    delay_.async_wait([self = shared_from_this()](beast::error_code) {
        if (self->stopping_) return self->close();
        self->deliver();
    });
}

void HttpConnection::deliver() {
    if (reply_.cutShort) return sendCutShort();
    Answer& a = reply_.answer;
    if (a.contentType.empty()) a.contentType = kText;
    const std::string_view body = a.body;
    const auto range = parser_->get().find(http::field::range);
    if (a.status != 200 || range == parser_->get().end()) {
        writeHead(body.size(), {});
        return send(body);
    }
    const ByteRange part = ByteRange::of(range->value(), body.size());
    std::string contentRange = "bytes ";
    switch (part.kind) {
        case ByteRange::Kind::Whole:
            writeHead(body.size(), {});
            return send(body);
        case ByteRange::Kind::Unsatisfiable:
            contentRange += "*/";
            appendNumber(contentRange, body.size());
            a.status = 416;
            a.contentType = kText;
            writeHead(0, contentRange);
            return send({});
        case ByteRange::Kind::Part:
            appendNumber(contentRange, part.first);
            contentRange += '-';
            appendNumber(contentRange, part.last);
            contentRange += '/';
            appendNumber(contentRange, body.size());
            a.status = 206;
            writeHead(part.last - part.first + 1, contentRange);
            return send(body.substr(part.first, part.last - part.first + 1));
    }
}

void HttpConnection::refuse(int status) {
    keepAlive_ = false;
    headOnly_ = false;
    reply_.answer.body.clear();
    responder_.refuse(status, reply_.answer);
    writeHead(reply_.answer.body.size(), {});
    send(reply_.answer.body);
}

void HttpConnection::writeHead(std::size_t length, std::string_view contentRange) {
    const Answer& a = reply_.answer;
    head_.assign("HTTP/1.1 ");
    appendNumber(head_, static_cast<std::size_t>(a.status));
    head_ += ' ';
    head_ += http::obsolete_reason(static_cast<http::status>(a.status));
    head_ += "\r\nContent-Type: ";
    head_ += a.contentType;
    head_ += "\r\nCache-Control: no-store\r\nContent-Length: ";
    appendNumber(head_, length);
    if (!contentRange.empty()) {
        head_ += "\r\nContent-Range: ";
        head_ += contentRange;
    }
    if (!keepAlive_) {
        head_ += "\r\nConnection: close";
    } else if (parser_->get().version() < 11) {
        head_ += "\r\nConnection: keep-alive";
    }
    head_ += "\r\n\r\n";
}

// HEAD gets the head alone, with the length the body would have had. What the socket does
// not take at once is written when it has room.
void HttpConnection::send(std::string_view body) {
    const std::array<net::const_buffer, 2> buffers{net::buffer(head_),
                                                   headOnly_ ? net::const_buffer() : net::buffer(body)};
    beast::error_code ec;
    const std::size_t sent = socket_.write_some(buffers, ec);
    if (ec && ec != net::error::would_block) return onSent(ec);
    if (sent == net::buffer_size(buffers)) return onSent({});
    beast::buffers_suffix<std::array<net::const_buffer, 2>> rest(buffers);
    rest.consume(sent);
    writing_ = true;
    expireAt(Clock::now() + std::chrono::milliseconds(limits_.idleTimeoutMs));
    net::async_write(socket_, rest, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->writing_ = false;
        self->onSent(ec);
    });
}

void HttpConnection::onSent(beast::error_code ec) {
    if (ec || stopping_) return close();
    if (!keepAlive_) return linger();
    awaitRequest();
}

// The headers promise a whole page; the connection ends after its first bytes.
void HttpConnection::sendCutShort() {
    keepAlive_ = false;
    reply_.answer.status = 200;
    reply_.answer.contentType = kHtml;
    writeHead(4096, {});
    head_ += kOpening;
    writing_ = true;
    expireAt(Clock::now() + std::chrono::milliseconds(limits_.idleTimeoutMs));
    net::async_write(socket_, net::buffer(head_), [self = shared_from_this()](beast::error_code, std::size_t) {
        self->writing_ = false;
        self->close();
    });
}

// Half-closes, then reads and drops what the client still sends, up to a bound, before the
// socket closes.
void HttpConnection::linger() {
    beast::error_code ignored;
    socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    buffer_.consume(buffer_.size());
    if (lingered_ >= kLingerBytes || stopping_) return close();
    expireAt(Clock::now() + std::chrono::milliseconds(std::min(limits_.idleTimeoutMs, 2000)));
    socket_.async_read_some(buffer_.prepare(kFirstRead),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                if (ec) return self->close();
                                self->lingered_ += n;
                                self->buffer_.commit(n);
                                self->linger();
                            });
}

// Closing cancels what is under way, the timer's wait too, so the connection goes as soon as
// its handlers have run.
void HttpConnection::close() {
    beast::error_code ignored;
    socket_.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
}

// A later deadline needs nothing of the timer: it fires at the earlier one and waits on.
void HttpConnection::expireAt(Clock::time_point deadline) {
    deadline_ = deadline;
    if (deadline == Clock::time_point::max() || (timerSet_ && deadline >= timer_.expiry())) return;
    armTimer(deadline);
}

void HttpConnection::armTimer(Clock::time_point at) {
    if (!socket_.is_open()) return;
    timerSet_ = true;
    timer_.expires_at(at);
    timer_.async_wait(
        [self = shared_from_this(), arm = ++timerArms_](beast::error_code ec) { self->onTimer(ec, arm); });
}

void HttpConnection::onTimer(beast::error_code ec, std::uint64_t arm) {
    if (ec || arm != timerArms_ || !socket_.is_open()) return;
    timerSet_ = false;
    if (deadline_ == Clock::time_point::max()) return;
    if (Clock::now() < deadline_) return armTimer(deadline_);
    close();
}

}  // namespace server
