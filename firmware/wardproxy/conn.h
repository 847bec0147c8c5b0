// The relay loop of a child: sockets whose input goes to a handler piece by piece, and whose output
// never blocks the loop. A server that answers while an upload is still under way would otherwise
// wait for the proxy while the proxy waits for it.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/deadline.h"
#include "wardproxy/framing.h"
#include "wardproxy/patience.h"

namespace qm7 {

// Gets each piece, and an empty one at the end of the stream. False ends the loop.
using ConnHandler = std::function<bool(std::string_view piece)>;

struct bvConn {
    // The buffer is left untouched, so a child pays only for the pages that it fills.
    bvConn(int socket, Framing first, ConnHandler onPiece)
        : fd(socket), framing(first), handler(std::move(onPiece)) {}

    int fd;
    Framing framing;  // A handler may change it for the next piece, and `reading` likewise.
    ConnHandler handler;
    bool reading = true;
    // Where the handler sends. Nothing is read here until that has sent everything: it keeps a fast
    // peer to the pace of a slow one, and no end of stream overtakes the bytes before it.
    bvConn* sink = nullptr;

    // Output that the socket has not taken yet, in this order.
    std::string collected;
    std::string_view borrowed;
    bool endWhenSent = false;
    bool broken = false;  // A send failed; further output is dropped, but input is still read.
    // When the socket last took bytes, or was given some while it held none: a peer slow to take
    // them has the pool's outputLimit from there, whatever else comes meanwhile.
    std::chrono::milliseconds lastTaken{};

    uint64_t received = 0;  // Bytes read from the socket so far.

    std::string_view buffered;  // The part of `data` that the handler has yet to get.
    std::array<char, connCapacity> data;
};

// Neither waits: what the socket does not take now is left to the loop.
void bvConnSend(bvConn& conn, std::string_view bytes);
// The same without a copy, for a handler and its sink. The bytes must last until the handler's next
// call, which comes only when they are sent; its piece does.
void bvConnPass(bvConn& sink, std::string_view bytes);
// The peer sees the end of the stream once everything has been sent.
void bvConnEndOutput(bvConn& conn);
// Ends the output once everything has been sent, and then gives the peer `limit` to finish: closing
// a socket with unread input resets the connection, and the peer would lose the last bytes that
// were sent to it. A peer slow to take its bytes has `slowPeer` between any two that it takes; one
// that takes none for so long is reset.
void bvConnLinger(bvConn& conn, std::chrono::milliseconds limit,
                  std::chrono::milliseconds slowPeer = patience.underWay);
// Sends what the socket takes now and drops the rest: the peer gets a reset when the socket is
// closed, and so learns that what it got was cut short.
void bvConnAbort(bvConn& conn);
// Whether the loop now waits for the connection's input: its handler wants it, and everything that
// the handler sent on has gone.
bool bvConnWantsInput(const bvConn& conn);

struct bvConnPool {
    static constexpr size_t capacity = 5;

    std::array<bvConn*, capacity> conns{};
    size_t count = 0;
    // Holds while everything is sent.
    std::chrono::milliseconds idleLimit = patience.underWay;
    // Holds instead while a peer is slow to take its bytes: from when it last took some.
    std::chrono::milliseconds outputLimit = patience.underWay;
    // No wait lasts beyond it.
    std::optional<Deadline> deadline;
    // Runs before each wait, so that the owner can set the limits from what has come so far. False
    // ends the loop as timed out.
    std::function<bool()> beforeWait;
};

// False when the pool is full, and when the connection is not in it.
bool bvConnPoolInsertConn(bvConnPool& pool, bvConn& conn);
bool connpool_remove_conn(bvConnPool& pool, const bvConn& conn);

enum class LoopEnd {
    Finished,     // A handler said so.
    TimedOut,     // Nothing happened for the pool's limit, or its owner said so before a wait.
    Interrupted,  // By a watched signal.
    ReadFailed,
};

LoopEnd connpool_loop(bvConnPool& pool);

}  // namespace qm7
