// Follows the requests in the bytes that a client sends: where each begins and ends, and what its
// head asks for. It touches no socket and no shared memory:
//
//     RequestReader reader;
//     for (auto piece = nextPiece(bytes, reader.framing()); !piece.empty(); ...)
//     reader.take(piece);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wardproxy/framing.h"
#include "wardproxy/ht_parser.h"
#include "wardproxy/http_buffer.h"
#include "wardproxy/message_body.h"

namespace qm7 {

// The only headers that the proxy looks at.
struct http_header {
    std::string host;
    std::optional<uint64_t> contentLength;
    bool chunked = false;  // Its one Transfer-Encoding line says "chunked", and nothing else.
    // Servers may read the values differently: a length that is no number; a Transfer-Encoding
    // that is more than a plain "chunked"; a Connection header that names one of these headers,
    // which a hop on the way would drop.
    bool doubtful = false;
    // The Transfer-Encoding names a coding other than chunked, which the proxy does not pass: a
    // server that reads it finds another end of the body than one that does not.
    bool unknownCoding = false;
    // An offer to switch protocols: the Upgrade lines, and whether the one line names WebSocket
    // alone; the Connection options and the HTTP2-Settings lines that go with an offer.
    size_t upgradeLines = 0;
    bool upgradeToWebSocket = false;
    bool connectionUpgrade = false, connectionNamesSettings = false, http2Settings = false;
    bool expectsContinue = false;  // The client waits for "100 Continue" before its body.
    // What goes on for the line just read where it frames the body: the one form that every server
    // reads alike, "Content-Length: " and the length in plain decimal, or "Transfer-Encoding:
    // chunked". Empty for any other line.
    std::string framingLine;
};

// What a piece turned out to be. What is passed on reads the same to every server that follows
// HTTP/1.1 to the letter; a request that could be read two ways is refused.
enum class RequestPart {
    Nothing,  // Kept for the head, or an empty line between requests.
    Head,     // The end of a head: head(), url() and host() describe the request.
    // A head, whole or in part, that servers may read differently, or that is too long: to be
    // answered 400 and closed. Nothing of it has been passed on.
    Bad,
    // The same for a body in a coding that the proxy does not pass: to be answered 501.
    Unsupported,
    Body,    // Of the last head's request, chunk sizes and trailers included: body() goes on.
    Tunnel,  // Anything after tunnel().
    // In a body, where the next request starts can no longer be told; nor can anything after.
    // Part of the request has been passed on, so no answer can follow.
    Invalid,
};

class RequestReader {
public:
    RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    // How the next piece must be cut.
    Framing framing() const;
    [[nodiscard]] RequestPart take(std::string_view piece);
    // After a Head or a Body: whether that was the last of its request.
    bool requestComplete() const { return state_ == State::Request; }
    // Between a request line and the end of its head.
    bool inHead() const { return state_ == State::Headers; }
    // After a Head: whether it was a CONNECT, whose host() is the one it names. What follows is a
    // tunnel only if the server agrees; else it is the next request.
    bool isConnect() const { return connect_; }
    // After a Head: whether it offers the server to switch to WebSocket, the one protocol to which
    // the proxy lets a connection switch. Any other offer (h2c, say, whose new protocol would carry
    // requests that nobody rates) has been taken out of head(), and the server answers the request
    // as it is.
    bool offersWebSocket() const { return webSocket_; }
    // After a Head: whether the client waits for "100 Continue" before it sends the body.
    bool expectsContinue() const { return header_.expectsContinue; }
    // From now on everything is a tunnel's, and nothing is read.
    void tunnel();

    // The request line and the headers, as they go on: as they came, but for the line that frames
    // the body, which goes on in the one form that every server reads alike, and an offer to
    // switch protocols other than to WebSocket.
    std::string_view head() const { return head_.view(); }
    // The request line's URI, whole, as a part of head(): every decision sees what the server
    // reads.
    std::string_view url() const { return head().substr(urlStart_, urlLength_); }
    // After a Body: what of the piece goes on. Chunked framing goes on in the one form that every
    // server reads alike: sizes without extensions, and no trailer fields.
    std::string_view body() const { return body_.plain(); }
    // The host that the server will take, in its canonical form (canonicalHost): the one named in
    // the URI, which the Host header must name too, else the Host header's. Empty when there is
    // neither.
    std::string_view host() const { return host_; }

private:
    enum class State {
        Request,
        Headers,
        Body,  // Chunk sizes and trailers included.
        Tunnel,
        Invalid
    };

    RequestPart takeLine(std::string_view piece);
    RequestPart takeRequestLine(std::string_view piece, std::string_view line);
    RequestPart takeHeaderLine(std::string_view piece, std::string_view line);
    RequestPart takeHeadEnd();
    void dropSwitchOffer();
    RequestPart takeBody(std::string_view piece);
    RequestPart enter(State state, RequestPart part);
    RequestPart refuse();

    State state_ = State::Request;
    MessageBody body_;
    size_t urlStart_ = 0, urlLength_ = 0;
    bool oldVersion_ = false;  // HTTP/1.0, which knows no chunks.
    bool connect_ = false;
    bool webSocket_ = false;
    http_header header_;
    std::string host_;
    hooktab hooks_;
    ht_parser parser_{hooks_};
    http_buffer head_;
};

}  // namespace qm7
