// The web server of the simulated internet. Returns once it listens on port 80 and serves on in the
// background, printing "PEER METHOD HOST TARGET" for each request.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "base/fd.h"
#include "base/strings.h"
#include "sites.h"

namespace qm7::sim {
namespace {

constexpr uint16_t httpPort = 80;
constexpr std::string_view endOfLine = "\r\n", endOfHead = "\r\n\r\n";

// The first header of that name wins, and an absent one gives an empty string. Values come back in
// lower case, so callers compare with lower-case words: "Connection: Keep-Alive" yields
// "keep-alive".
std::string headerValue(std::string_view head, std::string_view name) {
    for (const std::string_view line : splitLines(head)) {
        const size_t colon = line.find(':');
        if (colon != line.npos && equalsNoCase(line.substr(0, colon), name)) {
            return toLower(trim(line.substr(colon + 1)));
        }
    }
    return {};
}

std::string siteOf(std::string_view target, std::string_view head) {
    constexpr std::string_view separator = "://";
    const size_t scheme = target.starts_with('/') ? target.npos : target.find(separator);
    std::string host = scheme == target.npos ? headerValue(head, "Host")
                                             : toLower(target.substr(scheme + separator.size()));
    // Cuts off port and path: "example.com:8080/a" becomes "example.com". With none of these
    // characters the whole string stays. A final dot is dropped next, so both spellings name the
    // same site.
    host = host.substr(0, host.find_first_of(":/?#"));
    if (host.ends_with('.')) host.pop_back();
    return host;
}

bool keepsAlive(const Request& request) {
    const std::string wish = headerValue(request.head, "Connection");
    // HTTP/1.1 stays open unless told to close; other versions close unless asked to stay open.
    // The space and line end around the version tie the match to the end of the request line.
    return contains(request.head, " HTTP/1.1\r\n") ? wish != "close" : wish == "keep-alive";
}

// One client's connection, run as the body of its own thread. Requests are answered strictly in
// turn, and bytes read beyond the current one wait in received_, so a client may send several
// without waiting. The socket closes when the object goes away with its thread.
class Connection {
public:
    Connection(Fd socket, Ipv4 peer) : socket_(std::move(socket)), peer_(peer) {}

    void operator()() {
        while (const auto request = nextRequest()) {
            std::printf("%s %s %s %s\n", peer_.str().c_str(), request->method.c_str(),
                        request->host.c_str(), request->target.c_str());
            // A false from send means either a failure or a response that has to end the
            // connection.
            if (!send(*request, answer(*request)) || !keepsAlive(*request)) return;
        }
    }

private:
    bool receiveMore() {
        char buffer[1 << 16];
        const ssize_t count = readSome(socket_.get(), buffer);
        if (count > 0) received_.append(buffer, count);
        // The end of the stream and an error look the same to callers: no more bytes will come.
        return count > 0;
    }

    std::optional<std::string> take(size_t count) {
        // Reads only what is lacking, so a count of 0 returns an empty string at once instead of
        // waiting for the client.
        while (received_.size() < count) {
            if (!receiveMore()) return std::nullopt;
        }
        std::string taken = received_.substr(0, count);
        received_.erase(0, count);
        return taken;
    }

    std::optional<std::string> takeThrough(std::string_view end) {
        while (!contains(received_, end)) {
            if (!receiveMore()) return std::nullopt;
        }
        // The terminator is taken too, and what follows it stays for the next call.
        return take(received_.find(end) + end.size());
    }

    // With its chunk sizes. Trailers are not understood.
    std::optional<std::string> takeChunkedBody() {
        std::string body;
        // For "5\r\nhello\r\n0\r\n\r\n" the first turn takes the size line and 7 bytes, the second
        // the zero line and the last 2, so the body is all 15 bytes. strtoul stops at the first
        // character that is no hex digit, which skips chunk extensions.
        while (const auto line = takeThrough(endOfLine)) {
            const size_t size = std::strtoul(line->c_str(), nullptr, 16);
            const auto chunk = take(size + endOfLine.size());
            if (!chunk) break;
            body += *line + *chunk;
            if (size == 0) return body;
        }
        return std::nullopt;
    }

    std::optional<std::string> takeBody(std::string_view head) {
        // Chunked coding takes precedence over a length. Without either, or with an unreadable
        // length, the body is empty.
        if (headerValue(head, "Transfer-Encoding") == "chunked") return takeChunkedBody();
        return take(parseNumber<size_t>(headerValue(head, "Content-Length")).value_or(0));
    }

    std::optional<Request> nextRequest() {
        const std::string head = takeThrough(endOfHead).value_or("");
        if (head.empty()) return std::nullopt;
        const auto words = splitWords(splitLines(head).front());
        // Such a client holds its body back until it gets this answer, so reading the body first
        // would leave both sides waiting.
        if (headerValue(head, "Expect") == "100-continue" &&
            !sendAll(socket_.get(), "HTTP/1.1 100 Continue\r\n\r\n")) {
            return std::nullopt;
        }
        auto body = takeBody(head);
        // Reached when the request line lacks a target or the client closed in mid-body; the
        // connection ends without an answer.
        if (words.size() < 2 || !body) return std::nullopt;
        return Request{.peer = peer_,
                       .method = std::string(words[0]),
                       .target = std::string(words[1]),
                       .host = siteOf(words[1], head),
                       .head = head,
                       .body = std::move(*body)};
    }

    bool send(const Request& request, const Response& response) {
        // The client gets no answer at all: its bytes are read until it gives up and closes.
        if (response.silent) {
            while (receiveMore()) continue;
            return false;
        }
        if (!response.switchTo.empty()) return switchAndEcho(response);
        std::this_thread::sleep_for(response.pauseBeforeHead);
        // HEAD sends no body, but the length below still counts it: 1000 bytes in 3 copies
        // announce 3000. The body is held once and sent repeatedly, so a large download needs
        // little memory.
        const size_t copies = request.method == "HEAD" ? 0 : response.copies;
        const size_t length = response.body.size() * response.copies;
        const std::string ending = response.framing == Framing::Chunked
                                       ? "Transfer-Encoding: chunked"
                                       : format("Content-Length: %zu", length);
        std::string message = format("HTTP/1.1 %s\r\nContent-Type: %s\r\n", response.status.c_str(),
                                     response.contentType.c_str());
        // No length is given here, so the close itself marks the end of the body; the last line of
        // this method returns false to bring that about.
        if (response.framing == Framing::UntilClose) {
            message += "Connection: close\r\n\r\n";
        } else {
            message += format("%s\r\nConnection: %s\r\n\r\n", ending.c_str(),
                              keepsAlive(request) ? "keep-alive" : "close");
        }
        if (!sendAll(socket_.get(), message)) return false;

        const std::string_view body = response.body;
        // With a pause, 1001 bytes go out as 500 and 501. Without one the first piece is the whole
        // body and the second is empty.
        const size_t half = response.pauseMidway.count() > 0 ? body.size() / 2 : body.size();
        for (size_t i = 0; i < copies; ++i) {
            if (!sendBody(response.framing, body.substr(0, half))) return false;
            std::this_thread::sleep_for(response.pauseMidway);
            // After a midway pause, Cut and Reset stop here with half of the first copy sent, less
            // than the announced length. They differ in how the connection closes.
            if (response.framing == Framing::Cut) return false;
            if (response.framing == Framing::Reset) return reset();
            if (!sendBody(response.framing, body.substr(half))) return false;
        }
        if (response.framing == Framing::Chunked && !sendAll(socket_.get(), "0\r\n\r\n")) {
            return false;
        }
        return response.framing != Framing::UntilClose;
    }

    // Ends the connection with a reset when it is closed. False, as a failed send.
    bool reset() {
        // A linger time of zero makes close send a reset instead of the normal ending.
        const linger now{.l_onoff = 1, .l_linger = 0};
        setsockopt(socket_.get(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        return false;
    }

    // Until the client closes. What it sent after its request is echoed first.
    bool switchAndEcho(const Response& response) {
        const std::string head =
            concat("HTTP/1.1 ", response.status, "\r\nUpgrade: ", response.switchTo,
                   "\r\nConnection: Upgrade\r\n\r\n");
        if (!sendAll(socket_.get(), head)) return false;
        do {
            // The first round returns what arrived along with the request. Swapping in an empty
            // string makes sure that no byte is echoed twice.
            if (!sendAll(socket_.get(), std::exchange(received_, {}))) return false;
        } while (receiveMore());
        return false;
    }

    bool sendBody(Framing framing, std::string_view piece) {
        // As a chunk, an empty piece would read "0", which ends the body early.
        if (piece.empty()) return true;
        if (framing != Framing::Chunked) return sendAll(socket_.get(), piece);
        // The size is in hex and leaves out the line ends: 26 bytes are announced as "1a".
        return sendAll(socket_.get(), concat(format("%zx\r\n", piece.size()), piece, endOfLine));
    }

    Fd socket_;
    Ipv4 peer_;
    // Bytes received but not yet taken; they carry over from one request to the next.
    std::string received_;
};

Fd listenOn(uint16_t port) {
    Fd listener(socket(AF_INET, SOCK_STREAM, 0));
    const int on = 1;
    // Accepted sockets inherit this on Linux. It sends small pieces at once, so the pauses in a
    // response show on the wire.
    setsockopt(listener.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in address = Ipv4{}.socketAddress(port);
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.get(), SOMAXCONN) != 0) {
        // An empty descriptor stands for failure, which main reports.
        return {};
    }
    return listener;
}

}  // namespace
}  // namespace qm7::sim

int main() {
    using namespace qm7;
    // Line buffering shows each request as it is served, also when the output is a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Fd listener = sim::listenOn(sim::httpPort);
    // Going to the background only after listen means that clients can connect as soon as the
    // starting command returns. The arguments keep the working folder and the open output.
    if (!listener || daemon(1, 1) != 0) {
        std::perror("qm7internet");
        return EXIT_FAILURE;
    }
    for (;;) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // A failed accept gives an empty descriptor and is skipped, so one lost client does not
        // stop the server.
        if (Fd socket{accept(listener.get(), reinterpret_cast<sockaddr*>(&peer), &size)}) {
            // The thread owns the connection and is never joined, so a slow or silent response
            // holds up no other client.
            std::thread(sim::Connection(std::move(socket), Ipv4::from(peer.sin_addr))).detach();
        }
    }
}
