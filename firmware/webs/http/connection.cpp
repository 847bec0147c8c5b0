#include "webs/http/connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "base/strings.h"
#include "webs/http/response.h"

namespace qm7 {
namespace {

size_t bodyToGather(std::string_view received) {
    RequestHead head;
    if (strnicmp(received, "POST", 4) != 0) return 0;
    if (parseRequestHead(received, head) != HeadVerdict::Good) return 0;
    const size_t size = std::max(head.content_length, 0);
    return size <= maxGatheredBody ? size : 0;
}

bool headIsOversized(std::string_view received) {
    return received.size() > maxHeadSize && !findBlankLine(received.substr(0, maxHeadSize));
}

void dispatch(WebVar& request, RequestHandler handler) {
    const HeadVerdict verdict = parseRequestHead(request.req_buf, request);
    request.oversizedHead = headIsOversized(request.req_buf);
    if (request.oversizedHead || verdict == HeadVerdict::Malformed) {
        send_error(request, HttpError::BadRequest);
    } else if (verdict == HeadVerdict::UnknownMethod) {
        send_error(request, HttpError::NotImplemented);
    } else if (verdict == HeadVerdict::Good) {
        handler(request);
    }
}

}  // namespace

void Connection::advance(RequestHandler handler) {
    char buffer[4096];
    const ssize_t count = recv(socket(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count < 0 || (count == 0 && answered_)) return socket_.reset();

    // What an answered peer still sends is drained while it comes, so that a browser that is still
    // sending its body reads the answer rather than a reset. A peer told that it was too slow gets
    // no more time than it had with the answer.
    if (!toldTooSlow_) deadline_ = Clock::now() + peerPatience;
    if (answered_) return;
    received_.append(buffer, count);
    // A peer that closes its half has said all it has to say.
    if (count == 0 || requestIsWhole()) answer(handler);
}

bool Connection::requestIsWhole() {
    if (!requestSize_) {
        if (headIsOversized(received_)) return true;
        const auto headSize = findBlankLine(received_);
        if (!headSize) return false;
        requestSize_ = *headSize + bodyToGather(received_);
    }
    return received_.size() >= *requestSize_;
}

void Connection::answer(RequestHandler handler) {
    WebVar request;
    request.conn_fd = std::move(socket_);
    request.req_buf = std::exchange(received_, {});
    dispatch(request, handler);
    endConnection(request);

    socket_ = std::move(request.conn_fd);
    answered_ = true;
    toldTooSlow_ = request.status == static_cast<int>(HttpError::RequestTimeout);
    deadline_ = Clock::now() + peerPatience;
}

void Connection::giveUp() {
    if (answered_ || received_.empty()) return socket_.reset();
    WebVar request;
    request.conn_fd = std::move(socket_);
    static_cast<void>(parseRequestHead(received_, request));  // For the protocol of the reply.
    send_error(request, HttpError::RequestTimeout);
}

void Connection::cutOff() {
    if (answered_ || !socket_) return;
    const linger reset{.l_onoff = 1, .l_linger = 0};
    setsockopt(socket(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    socket_.reset();
}

void serveConnection(Fd socket, RequestHandler handler) {
    Connection connection(std::move(socket));
    const auto timeLeft = [&] {
        const auto left = connection.deadline() - Connection::Clock::now();
        return std::max(std::chrono::ceil<std::chrono::milliseconds>(left),
                        std::chrono::milliseconds::zero());
    };
    while (!connection.isOver() && waitFor(connection.socket(), POLLIN, timeLeft())) {
        connection.advance(handler);
    }
    connection.giveUp();
}

}  // namespace qm7
