// What the proxy reads: a PC's requests, and the rating service's replies.
#include <poll.h>
#include <sys/socket.h>

#include <thread>

#include "base/strings.h"
#include "bvss/bvURLFilter.h"
#include "fuzz/harness.h"
#include "fuzz/parental.h"
#include "wardproxy/http_request.h"
#include "wardproxy/http_response.h"
#include "wardproxy/proxy_http.h"

namespace qm7::fuzz {
namespace {

// Cuts `bytes` as the relay would for `reader`, with `arrivalSize` of them arriving at a time, and
// hands each piece to `take` until that says to stop.
template <typename Reader, typename Take>
void cutAsTheRelayDoes(std::string_view bytes, size_t arrivalSize, const Reader& reader,
                       Take take) {
    for (size_t taken = 0, arrived = 0; arrived < bytes.size();) {
        arrived = std::min(arrived + arrivalSize, bytes.size());
        for (std::string_view piece;
             !(piece = nextPiece(bytes.substr(taken, arrived - taken), reader.framing()))
                  .empty();) {
            taken += piece.size();
            if (!take(piece)) return;
        }
    }
}

// Whether `part` is `whole` with some bytes left out.
bool isExcerpt(std::string_view part, std::string_view whole) {
    for (char c : whole) {
        if (part.starts_with(c)) part.remove_prefix(1);
    }
    return part.empty();
}

// How the reader understands bytes that arrive `arrivalSize` at a time.
std::string readingOf(std::string_view bytes, size_t arrivalSize) {
    RequestReader reader;
    std::string reading;
    // What came of the last head's body, and what of it went on: the last chunk goes on only with
    // the end of its trailers, so the one is an excerpt of the other only as a whole.
    std::string cameOfBody, wentOn;
    cutAsTheRelayDoes(bytes, arrivalSize, reader, [&](std::string_view piece) {
        const RequestPart part = reader.take(piece);
        if (part == RequestPart::Invalid || part == RequestPart::Bad ||
            part == RequestPart::Unsupported) {
            reading += part == RequestPart::Invalid ? "[invalid]" : "[bad]";
            return false;
        }
        if (part == RequestPart::Nothing) return true;
        if (part == RequestPart::Head) {
            reading += concat("[", reader.host(), "][", reader.url(), "]", reader.head());
            cameOfBody.clear();
            wentOn.clear();
        } else {
            const std::string_view body = part == RequestPart::Body ? reader.body() : piece;
            cameOfBody += piece;
            wentOn += body;
            require(isExcerpt(wentOn, cameOfBody),
                    "a body goes on as it came, less what no server reads");
            reading += body;
        }
        if (reader.requestComplete()) reading += "[end]";
        return true;
    });
    return reading;
}

// The input is all that the PC sends on one connection.
void parser(std::string_view input) {
    const std::string whole = readingOf(input, input.size());
    require(readingOf(input, 1) == whole && readingOf(input, 13) == whole,
            "requests that come in pieces read as whole ones");
}

// How the answer reader understands a server's bytes that arrive `arrivalSize` at a time: a mark
// after each whole answer, and whether one is still owed at the end.
std::string answersOf(std::string_view bytes, size_t arrivalSize) {
    ResponseReader reader;
    for (std::string_view method : {"GET", "HEAD", "POST", "GET"}) reader.expect(method);
    std::string reading;
    cutAsTheRelayDoes(bytes, arrivalSize, reader, [&](std::string_view piece) {
        const uint64_t before = reader.answered();
        reader.take(piece);
        reading += piece;
        if (reader.answered() > before) reading += "[end]";
        return true;
    });
    return reading + (reader.owesAnswer() ? "[owed]" : "");
}

// The input is all that a server sends on one connection.
void answers(std::string_view input) {
    const std::string whole = answersOf(input, input.size());
    require(answersOf(input, 1) == whole && answersOf(input, 13) == whole,
            "answers that come in pieces read as whole ones");
}

// What the proxy sends the server until it ends its output, or falls silent for a moment: after a
// CONNECT it waits for the server's word, which a real server gives at once.
std::string receiveUntilQuiet(const Link& link) {
    std::string received;
    char buffer[16384];
    pollfd more{link.pc.get(), POLLIN, 0};
    while (retryOnSignal([&] { return poll(&more, 1, 200); }) > 0) {
        const ssize_t count = readSome(link.pc.get(), buffer);
        if (count <= 0) break;
        received.append(buffer, count);
    }
    return received;
}

// The same through the whole proxy. The rating service is out of reach and that blocks a site, so
// only what is never rated is relayed.
void requests(std::string_view input) {
    startSampleControls({{"deny_on_error", "1"}});
    Link lan, wan;
    std::string relayed;
    std::thread server([&] {
        relayed = receiveUntilQuiet(wan);
        wan.sendAndEnd("");
    });
    lan.sendAndEnd(input);
    proxy_http({lan.router.get(), pcAddress}, {wan.router.get(), {198, 51, 100, 1}});
    lan.router.reset();
    shutdown(wan.router.get(), SHUT_WR);
    server.join();

    requireNoPlantedMarkup(lan.receive());
    // The dashboard's placeholder is the one thing that is rewritten.
    require(isExcerpt(relayed, input) || contains(input, "?____"),
            "the server gets the PC's bytes");
}

// Gives every question the same reply, until the listener is shut down.
void playRatingService(const Listener& listener, std::string_view reply) {
    while (const Fd caller = listener.accept()) {
        char buffer[4096];
        const std::string_view question(buffer,
                                        std::max<ssize_t>(readSome(caller.get(), buffer), 0));
        require(question.size() < 2048 && splitWords(cutAt(question, '\n').first).size() == 3 &&
                    std::ranges::count(question, '\n') == 7,
                "no URL changes the form of the question");
        std::ignore = sendAll(caller.get(), reply);
    }
}

// The first line is "HOST PATH", and the rest what the service says about it.
void rating(std::string_view input) {
    const auto [url, reply] = cutAt(input, '\n');
    const auto [host, path] = cutAt(url, ' ');
    const Listener listener;
    std::thread service(playRatingService, std::cref(listener), reply);
    startSampleControls(
        {{"url_filter_host", "127.0.0.1"}, {"url_rating_timeout", "20"}, {"deny_on_error", "1"}});
    UrlFilterConfig config{};
    CopyUrlConfToLocal(config);
    config.pBvUrlFilterHostPort = listener.port;

    LanClient pc(pcAddress);
    RatingResult first{}, second{};
    const bool blocked = bvURLFilter(pc, {path, host}, config, first) != FilterResult::Allow;
    const bool blockedAgain = bvURLFilter(pc, {path, host}, config, second) != FilterResult::Allow;
    shutdown(listener.socket.get(), SHUT_RDWR);
    service.join();

    require(blockedAgain || !blocked, "the cache opens no site that the service has blocked");
}

const Target targets[] = {
    {"proxy_parser", parser},
    {"proxy_requests", requests},
    {"proxy_rating", rating},
    {"proxy_answers", answers},
};

}  // namespace
}  // namespace qm7::fuzz
