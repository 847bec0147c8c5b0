/*
 * Turns a request into the description of a response; nothing is sent here. The host is looked at
 * first, so the rating service gets its questions whatever their path, and then the method and the
 * path's prefix choose a test answer. What matches none of them gets a welcome page. No state is
 * kept between requests.
 */
#include "sites.h"

#include "base/encode.h"
#include "base/strings.h"
#include "rating.h"

namespace qm7::sim {
namespace {

constexpr char rawBytes[] = "application/octet-stream";

// Describes the body as one block and a repeat count, so that a large answer costs little memory:
// 3 MiB is a block of 256 KiB sent 12 times.
Response bulk(size_t mebibytes) {
    constexpr size_t blockSize = 256 * 1024, blocksPerMebibyte = 4;
    std::string block(blockSize, '\0');
    // The cast wraps at 256, and the block's size is a multiple of 256, so the pattern runs on
    // without a seam from one copy to the next.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i);
    return {.contentType = rawBytes, .body = block, .copies = mebibytes * blocksPerMebibyte};
}

// Takes what follows "/pause/": "5/chunked" gives 5 seconds and chunked framing. A missing or
// unknown framing matches no row below and leaves the default, a declared length.
Response paused(std::string_view secondsAndFraming) {
    const size_t slash = secondsAndFraming.find('/');
    const std::string_view seconds = secondsAndFraming.substr(0, slash);
    const std::string_view framing =
        slash == secondsAndFraming.npos ? "" : secondsAndFraming.substr(slash + 1);
    constexpr std::pair<std::string_view, Framing> framings[] = {{"length", Framing::Length},
                                                                 {"chunked", Framing::Chunked},
                                                                 {"close", Framing::UntilClose},
                                                                 {"cut", Framing::Cut},
                                                                 {"reset", Framing::Reset}};
    // Ten bytes at a time ends at exactly 1000, the size that the callers of this path count on.
    std::string body;
    while (body.size() < 1000) body += "0123456789";
    Response response{.contentType = rawBytes,
                      .body = std::move(body),
                      .pauseMidway = std::chrono::seconds(leadingNumber(seconds))};
    for (const auto& [name, which] : framings) {
        if (framing == name) response.framing = which;
    }
    return response;
}

}  // namespace

Response answer(const Request& request) {
    constexpr std::string_view bulkPath = "/bulk/", pausePath = "/pause/", latePath = "/late/",
                               switchPath = "/switch/";
    const std::string_view path = request.target;
    if (request.host == ratingHost) return answerRating(path);
    // A web server, not a proxy: like the real ones, it opens no tunnel.
    if (request.method == "CONNECT") return {.status = "405 Method Not Allowed"};
    if (path == "/echo") return {.contentType = rawBytes, .body = request.body};
    if (path.starts_with(bulkPath)) return bulk(leadingNumber(path.substr(bulkPath.size())));
    if (path.starts_with(pausePath)) return paused(path.substr(pausePath.size()));
    // The rest of the path is the protocol's name as it stands, slashes included.
    if (path.starts_with(switchPath)) {
        return {.status = "101 Switching Protocols",
                .switchTo = std::string(path.substr(switchPath.size()))};
    }
    if (path.starts_with(latePath)) {
        const auto seconds = std::chrono::seconds(leadingNumber(path.substr(latePath.size())));
        return {.contentType = rawBytes, .body = request.body, .pauseBeforeHead = seconds};
    }

    // Host and target come from the client and go into HTML, so both are escaped before they are
    // put in the page.
    const std::string site = htmlEscape(request.host);
    return {.body = concat("<!DOCTYPE html>\n<title>", site, "</title>\n<h1>Welcome to ", site,
                           "</h1>\n<p>You asked for ", htmlEscape(request.target), " from ",
                           request.peer.str(), ".</p>\n")};
}

}  // namespace qm7::sim
