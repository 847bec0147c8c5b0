#include "webs/http/response.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "base/deadline.h"
#include "base/strings.h"
#include "webs/version.h"

namespace qm7 {
namespace {

struct MimeType {
    std::string_view extension, contentType;
};

constexpr MimeType mimeTypes[] = {
    {".html", "text/html"},
    {".htm", "text/html"},
    {".xml", "text/xml"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".js", "application/x-javascript"},
    {".bin", "application/octet-stream"},
    {".log", "application/octet-stream"},
};
constexpr std::string_view unknownType =
    "application/octet-stream Content-transfer-encoding: binary";

void addHeader(std::string& head, std::string_view label, std::string_view value) {
    if (!value.empty()) head.append(label).append(value).append("\r\n");
}

iovec pieceOf(std::string_view data) {
    return {const_cast<char*>(data.data()), data.size()};
}

// Normally one system call. MSG_MORE holds the last segment back, to leave with the closing one.
void sendBoth(int socket, std::string_view head, std::string_view body) {
    const Deadline deadline(peerPatience);
    while (!head.empty() || !body.empty()) {
        iovec pieces[] = {pieceOf(head), pieceOf(body)};
        const msghdr message{.msg_iov = pieces, .msg_iovlen = std::size(pieces)};
        const ssize_t count = sendmsg(socket, &message, MSG_MORE | MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count >= 0) {
            const size_t ofHead = std::min<size_t>(count, head.size());
            head.remove_prefix(ofHead);
            body.remove_prefix(count - ofHead);
        } else if ((errno != EAGAIN && errno != EINTR) || !deadline.waitFor(socket, POLLOUT)) {
            return;
        }
    }
}

bool peerIsStillSending(const WebVar& request) {
    return request.oversizedHead || bodyLeft(request) > request.req_buf.size() - request.req_pos;
}

}  // namespace

void send_headers(WebVar& request, int status, std::string_view reason,
                  std::string_view extraHeader, std::string_view contentType, int length,
                  std::string_view lastModified) {
    request.status = status;
    request.resp_length = length;

    std::string& head = request.resp_buf;
    head = concat(request.protocol, " ", std::to_string(status), " ", reason, "\r\n");
    addHeader(head, "Server: Embedded HTTP Server ", VER_FIRMWARE);
    addHeader(head, "", extraHeader);
    addHeader(head, "Content-Type: ", contentType);
    if (length >= 0) addHeader(head, "Content-Length: ", std::to_string(length));
    addHeader(head, "Last-Modified: ", lastModified);
    head += "Connection: close\r\n\r\n";
}

void send_response(WebVar& request, std::string_view body) {
    sendBoth(request.conn_fd.get(), request.resp_buf, body);
    endConnection(request);
}

void send_error(WebVar& request, HttpError error, std::string_view extraHeader) {
    const int status = static_cast<int>(error);
    const char* reason = reasonFor(error);
    send_headers(request, status, reason, extraHeader, {}, noLength);
    send_response(request, format("<HTML><HEAD><TITLE>%d %s</TITLE></HEAD>\n"
                                  "<BODY BGCOLOR=\"#ffffff\"><H4>%d %s</H4></BODY></HTML>\n",
                                  status, reason, status, reason));
}

void endConnection(WebVar& request) {
    if (!request.conn_fd) return;
    shutdown(request.conn_fd.get(), SHUT_WR);
    if (!peerIsStillSending(request)) request.conn_fd.reset();
}

std::string_view get_mime_type(std::string_view name) {
    for (const auto& [extension, contentType] : mimeTypes) {
        const size_t start = name.size() - std::min(name.size(), extension.size());
        if (equalsNoCase(name.substr(start), extension)) return contentType;
    }
    return unknownType;
}

}  // namespace qm7
