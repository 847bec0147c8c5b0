#include "webs/http/connection.h"

#include <poll.h>
#include <sys/socket.h>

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

    deadline_ = Clock::now() + peerPatience;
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
    deadline_ = Clock::now() + peerPatience;
}

void serveConnection(Fd socket, RequestHandler handler) {
    Connection connection(std::move(socket));
    while (!connection.isOver() && waitFor(connection.socket(), POLLIN, peerPatience)) {
        connection.advance(handler);
    }
}

}  // namespace qm7
