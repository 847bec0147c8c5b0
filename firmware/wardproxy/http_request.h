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

namespace qm7 {

inline constexpr size_t urlLimit = 2047;

// The only headers that the proxy looks at.
struct http_header {
    std::string host;
    std::optional<uint64_t> contentLength;
    std::optional<bool> chunked;  // With a Transfer-Encoding: whether its last coding is "chunked".
    bool badLength = false;       // Not a number, or two that differ.
};

// The size on a chunk-size line without its line end, extensions ignored. Nothing when it gives
// none. Answers are chunked alike.
std::optional<uint64_t> chunkSize(std::string_view line);

// What a piece turned out to be.
enum class RequestPart {
    Nothing,  // Kept for the head, or an empty line between requests.
    Head,     // The end of a head: head(), url() and host() describe the request.
    Bad,      // The end of a head that servers may read differently: to be answered 400 and closed.
    Body,     // Of the last head's request, chunk sizes and trailers included.
    Tunnel,   // A CONNECT line, or anything after one.
    Invalid,  // Where the next request starts can no longer be told; nor can anything after.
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

    // The request line and the headers, as they came.
    std::string_view head() const { return head_.view(); }
    // The request line's URI, as a part of head(), cut to urlLimit.
    std::string_view url() const {
        return head().substr(urlStart_, std::min(urlLength_, urlLimit));
    }
    // The host that the server will take, in its canonical form (canonicalHost): the one named in
    // the URI, else the Host header's. Empty when there is neither.
    std::string_view host() const { return host_; }

private:
    enum class State {
        Request,
        Headers,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Tunnel,
        Invalid
    };

    RequestPart takeLine(std::string_view piece);
    RequestPart takeRequestLine(std::string_view piece, std::string_view line);
    RequestPart takeHeaderLine(std::string_view piece, std::string_view line);
    RequestPart takeChunkSize(std::string_view line);
    RequestPart takeCounted(size_t size, State next);
    RequestPart enter(State state, RequestPart part);
    RequestPart refuse() { return enter(State::Invalid, RequestPart::Invalid); }

    State state_ = State::Request;
    uint64_t remaining_ = 0;  // Of the body or the chunk.
    size_t urlStart_ = 0, urlLength_ = 0;
    http_header header_;
    std::string host_;
    hooktab hooks_;
    ht_parser parser_{hooks_};
    http_buffer head_;
};

}  // namespace qm7
