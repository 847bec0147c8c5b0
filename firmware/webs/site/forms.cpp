#include "webs/site/forms.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/file.h"
#include "webs/http/multipart.h"
#include "webs/http/response.h"
#include "webs/model/live_settings.h"

namespace qm7 {
namespace {

constexpr size_t maxPairs = 300;
constexpr size_t maxFormSize = 4095;
constexpr size_t maxUploadSize = 8389631;
constexpr size_t chunkSize = 4096;
constexpr size_t slowestBytesPerSecond = 8192;

// False when a name or a value does not decode.
bool parse_form_vars(WebVar& request) {
    auto pairs = decodeForm(request.query, maxPairs);
    if (!pairs) return false;
    request.pairs = std::move(*pairs);
    return true;
}

// An upload has the server to itself, so it must earn its time with what it has sent.
std::chrono::seconds timeEarnedBy(size_t bytes) {
    return peerPatience +
           std::chrono::seconds(std::min(bytes, maxUploadSize) / slowestBytesPerSecond);
}

// Whether the peer has ended its side of the connection, rather than stalled.
bool peerHasLeft(const WebVar& request) {
    char byte;
    const ssize_t count = recv(request.conn_fd.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR);
}

// False when the peer left before the end of the body, or is too slow. A peer that is too slow,
// or that stalls, is told so, and the connection ends: what it still sends is only drained, and
// only for a short while.
template <typename Consumer>
bool forEachChunk(WebVar& request, Consumer consume) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    char buffer[chunkSize];
    while (bodyLeft(request) > 0) {
        const bool onTime = Clock::now() - started <= timeEarnedBy(request.bodyRead);
        const std::string_view chunk = onTime ? readBodyChunk(request, buffer) : "";
        if (chunk.empty()) {
            if (!peerHasLeft(request)) send_error(request, HttpError::RequestTimeout);
            return false;
        }
        consume(chunk);
    }
    return true;
}

// A file that could not be written whole is removed, so that its handler cannot take it for valid.
bool spoolUpload(WebVar& request) {
    MultipartReader reader(*request.boundary);
    const Fd spool = openFile(uploadSpoolFile, O_WRONLY | O_CREAT | O_TRUNC, secretFile);
    bool written = static_cast<bool>(spool);
    size_t size = 0;
    const bool arrived = forEachChunk(request, [&](std::string_view chunk) {
        const std::string_view content = reader.feed(chunk);
        size += content.size();
        written = written && writeAll(spool.get(), content);
    });
    if (!written) removeFile(uploadSpoolFile);
    if (reader.fileComplete()) {
        request.upload_len = size;
        std::printf("Boundary compare success, bin_len:%zu\n", size);
    }
    return arrived;
}

void runUpload(WebVar& request) {
    if (bodyLeft(request) > maxUploadSize) {
        // A browser shows no reply before it has sent everything.
        if (forEachChunk(request, [](std::string_view) {})) {
            send_error(request, HttpError::BadRequest);
        }
        return;
    }
    if (spoolUpload(request)) request.handler(request);
    removeFile(uploadSpoolFile);
}

}  // namespace

void do_cgi(WebVar& request) {
    if (request.method == Method::Head) return send_error(request, HttpError::NotImplemented);
    const bool isPost = request.method == Method::Post;
    if (isPost && !request.boundary) {
        const auto body = readBody(request, maxFormSize);
        if (!body) return;
        request.query = *body;
    }
    if (!parse_form_vars(request)) return send_error(request, HttpError::BadRequest);
    const PostScope post;
    // No handler takes a file from the user account, which must not hold the server or fill the
    // memory with one. The server drains it beside its other work.
    if (isPost && request.boundary && request.level == Level::Admin) {
        runUpload(request);
    } else {
        request.handler(request);
    }
}

}  // namespace qm7
