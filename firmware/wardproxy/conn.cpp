#include "wardproxy/conn.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <span>

#include "base/fd.h"
#include "base/signals.h"

namespace qm7 {
namespace {

// Small pieces are collected up to this size, so that a head and its body, or the lines around a
// chunk, leave in one packet.
constexpr size_t collectLimit = 4096;
// A stream that keeps the buffer full is read this many times before the others get their turn.
constexpr int readsPerTurn = 16;

// Real time. Not through steady_clock, whose first use makes the dynamic linker touch, and so copy
// or map, a handful of pages in every child.
std::chrono::milliseconds now() {
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::milliseconds(time.tv_nsec / 1'000'000);
}

bool mustWait() {
    return errno == EAGAIN || errno == EINTR;
}

// The count of bytes that are dealt with: sent, or dropped because the peer is gone.
size_t sendSome(bvConn& conn, std::string_view bytes) {
    const ssize_t count = send(conn.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count > 0) conn.lastTaken = now();
    if (count >= 0) return count;
    conn.broken = !mustWait();
    return conn.broken ? bytes.size() : 0;
}

bool hasUnsent(const bvConn& conn) {
    return !conn.collected.empty() || !conn.borrowed.empty();
}

void flush(bvConn& conn) {
    if (!conn.collected.empty()) conn.collected.erase(0, sendSome(conn, conn.collected));
    if (conn.collected.empty() && !conn.borrowed.empty()) {
        conn.borrowed.remove_prefix(sendSome(conn, conn.borrowed));
    }
    if (!hasUnsent(conn) && std::exchange(conn.endWhenSent, false)) shutdown(conn.fd, SHUT_WR);
}

bool isLending(const bvConn& conn) {
    return conn.sink && !conn.sink->borrowed.empty();
}

pollfd pollEntry(const bvConn& conn) {
    const short events = (bvConnWantsInput(conn) ? POLLIN : 0) | (hasUnsent(conn) ? POLLOUT : 0);
    // A hang-up is reported unasked, again and again: leave out a socket that has nothing to do.
    return {events != 0 ? conn.fd : -1, events, 0};
}

// Hands over the whole pieces, until the sink cannot keep up. False when the handler says so.
bool deliver(bvConn& conn) {
    while (!isLending(conn)) {
        const std::string_view piece = conn.reading ? nextPiece(conn.buffered, conn.framing) : "";
        if (piece.empty()) {
            if (conn.sink) flush(*conn.sink);
            break;
        }
        if (!conn.handler(piece)) return false;
        conn.buffered.remove_prefix(piece.size());
    }
    return true;
}

// A handler may let another connection read again while its buffer holds a piece: that piece must
// not wait for new bytes to wake the loop.
bool hasPieceWaiting(const bvConn& conn) {
    return conn.reading && !isLending(conn) && !nextPiece(conn.buffered, conn.framing).empty();
}

// Moves an unfinished line to the start of the buffer, and gives the space behind it.
std::span<char> makeRoom(bvConn& conn) {
    const size_t kept = conn.buffered.size();
    if (kept > 0) std::memmove(conn.data.data(), conn.buffered.data(), kept);
    conn.buffered = {conn.data.data(), kept};
    return std::span(conn.data).subspan(kept);
}

// Nothing while the loop is to go on.
std::optional<LoopEnd> receive(bvConn& conn) {
    for (int turn = 0; turn < readsPerTurn && bvConnWantsInput(conn); ++turn) {
        const std::span<char> room = makeRoom(conn);
        const ssize_t count = recv(conn.fd, room.data(), room.size(), MSG_DONTWAIT);
        if (count < 0) return mustWait() ? std::nullopt : std::optional(LoopEnd::ReadFailed);

        conn.buffered = {conn.data.data(), conn.buffered.size() + count};
        conn.received += count;
        conn.reading = count > 0;
        if (!(count > 0 ? deliver(conn) : conn.handler({}))) return LoopEnd::Finished;
        if (static_cast<size_t>(count) < room.size()) break;
    }
    return std::nullopt;
}

// A hang-up or an error is only a reason to try: bytes may be waiting before it.
std::optional<LoopEnd> serve(std::span<bvConn* const> conns, std::span<const pollfd> entries) {
    for (size_t i = 0; i < conns.size(); ++i) {
        if (entries[i].revents & ~POLLIN) flush(*conns[i]);
    }
    for (size_t i = 0; i < conns.size(); ++i) {
        if (!conns[i]->buffered.empty() && !deliver(*conns[i])) return LoopEnd::Finished;
        if ((entries[i].revents & ~POLLOUT) == 0) continue;
        if (const auto end = receive(*conns[i])) return end;
    }
    return std::nullopt;
}

// False when the time runs out first, or a watched signal comes.
bool waitUntil(std::chrono::milliseconds deadline, int fd, short events) {
    const int left = static_cast<int>((deadline - now()).count());
    pollfd entries[] = {{fd, events, 0}, {signalFd(), POLLIN, 0}};
    return left > 0 && poll(entries, std::size(entries), left) > 0 && entries[1].revents == 0;
}

// Output that starts to wait has the whole limit for its first bytes.
void startWaiting(bvConn& conn, std::string_view bytes) {
    if (!hasUnsent(conn) && !bytes.empty()) conn.lastTaken = now();
}

}  // namespace

bool bvConnWantsInput(const bvConn& conn) {
    return conn.reading && !(conn.sink && hasUnsent(*conn.sink));
}

void bvConnSend(bvConn& conn, std::string_view bytes) {
    startWaiting(conn, bytes);
    conn.collected += std::exchange(conn.borrowed, {});
    conn.collected += bytes;
}

void bvConnPass(bvConn& sink, std::string_view bytes) {
    if (sink.collected.size() + bytes.size() <= collectLimit) return bvConnSend(sink, bytes);
    startWaiting(sink, bytes);
    sink.borrowed = bytes;
    flush(sink);
}

void bvConnEndOutput(bvConn& conn) {
    conn.endWhenSent = true;
    flush(conn);
}

void bvConnLinger(bvConn& conn, std::chrono::milliseconds limit,
                  std::chrono::milliseconds slowPeer) {
    bvConnEndOutput(conn);
    while (hasUnsent(conn) && !conn.broken && waitUntil(now() + slowPeer, conn.fd, POLLOUT)) {
        flush(conn);
    }
    if (hasUnsent(conn)) return bvConnAbort(conn);
    const auto deadline = now() + limit;
    while (waitUntil(deadline, conn.fd, POLLIN) && readSome(conn.fd, conn.data) > 0) continue;
}

void bvConnAbort(bvConn& conn) {
    flush(conn);  // What the socket takes at once still goes ahead of the reset.
    const linger reset{.l_onoff = 1, .l_linger = 0};
    setsockopt(conn.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    conn.collected.clear();
    conn.borrowed = {};
    conn.endWhenSent = false;
}

bool bvConnPoolInsertConn(bvConnPool& pool, bvConn& conn) {
    if (pool.count == pool.capacity) return false;
    pool.conns[pool.count++] = &conn;
    return true;
}

bool connpool_remove_conn(bvConnPool& pool, const bvConn& conn) {
    const std::span members = std::span(pool.conns).first(pool.count);
    const auto slot = std::ranges::find(members, &conn);
    if (slot == members.end()) return false;
    *slot = pool.conns[--pool.count];
    return true;
}

LoopEnd connpool_loop(bvConnPool& pool) {
    for (;;) {
        if (pool.beforeWait && !pool.beforeWait()) return LoopEnd::TimedOut;
        std::array<pollfd, bvConnPool::capacity + 1> entries;
        auto limit = pool.idleLimit;
        std::optional<std::chrono::milliseconds> outputLeft;
        for (size_t i = 0; i < pool.count; ++i) {
            entries[i] = pollEntry(*pool.conns[i]);
            if (entries[i].events & POLLOUT) {
                const auto left = pool.conns[i]->lastTaken + pool.outputLimit - now();
                outputLeft = std::min(outputLeft.value_or(left), left);
            }
        }
        if (outputLeft) limit = std::max(*outputLeft, std::chrono::milliseconds::zero());
        if (pool.deadline) limit = std::min(limit, pool.deadline->left());
        const std::span members = std::span(pool.conns).first(pool.count);
        const bool piecesWaiting =
            std::ranges::any_of(members, [](const bvConn* conn) { return hasPieceWaiting(*conn); });
        if (piecesWaiting) limit = std::chrono::milliseconds::zero();
        pollfd& signals = entries[pool.count] = {signalFd(), POLLIN, 0};

        const int ready = poll(entries.data(), pool.count + 1, static_cast<int>(limit.count()));
        if (ready == 0 && !piecesWaiting) return LoopEnd::TimedOut;
        if (ready < 0 || signals.revents != 0) return LoopEnd::Interrupted;
        if (const auto end = serve({pool.conns.data(), pool.count}, entries)) return *end;
    }
}

}  // namespace qm7
