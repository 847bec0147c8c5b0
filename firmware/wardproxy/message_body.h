// Where the body of a request or of an answer ends, read as its bytes pass: after a length, or
// after the last chunk and its trailers. The request and the answer reader share it, and differ
// only in what they make of a body whose framing breaks the rules.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "wardproxy/framing.h"

namespace qm7 {

// The largest length of a body, or size of a chunk, that is read: a reader that holds the number
// in 32 bits wraps a larger one round to another, and finds the end of the body elsewhere.
inline constexpr uint64_t largestCount = UINT32_MAX;

// "HTTP/1.x": the versions whose messages the proxy reads.
bool isHttp1Version(std::string_view version);

class MessageBody {
public:
    enum class Step {
        More,    // The body goes on.
        End,     // That was its last byte.
        Broken,  // Its end can no longer be told.
    };

    // A body of `length` bytes, more than none.
    void startLength(uint64_t length);
    void startChunked();

    // How the next piece must be cut.
    Framing framing() const;
    // A piece cut by framing(), with its line end where it is a line.
    [[nodiscard]] Step take(std::string_view piece);
    // After a take: the piece in the one form of chunked framing that every reader takes alike, a
    // chunk size without leading zeros or extensions, and no trailer fields. Servers differ over
    // extensions, and one that does not read trailers takes them for the next request. A length's
    // bytes and chunk data are the piece itself. The last chunk goes on only with the end of its
    // trailers, so that a body cut among them never ends in bytes that complete it. It lasts
    // until the next take.
    std::string_view plain() const { return plain_; }

private:
    // Every line of chunked framing ends in CR LF: servers differ over a bare LF or CR, and one
    // that reads on would find the next message in what another takes for chunk data.
    Step takeLine(std::string_view piece, std::string_view line);

    enum class State { Length, ChunkSize, ChunkData, ChunkEnd, Trailers };
    State state_ = State::Length;
    uint64_t remaining_ = 0;  // Of the body or the chunk.
    std::string_view plain_;
    std::array<char, 8 + 2> sizeLine_;  // The hexadecimal digits of largestCount, and CR LF.
};

}  // namespace qm7
