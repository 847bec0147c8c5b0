#include "wardproxy/conn.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "base/fd.h"
#include "base/signals.h"

namespace qm7 {
namespace {

using namespace std::chrono_literals;

// Smaller pieces are collected, so that a head and its body, or the lines around a chunk, leave in
// one packet. Larger ones go from the receive buffer straight to the socket.
constexpr size_t directSendSize = 4096;
// A stream that keeps the buffer full is read this many times before the others get their turn.
constexpr int readsPerTurn = 16;
constexpr auto lingerLimit = 2s;

bool mustWait() {
    return errno == EAGAIN || errno == EINTR;
}

// The count of bytes that are dealt with: sent, or dropped because the peer is gone.
size_t sendSome(bvConn& conn, std::string_view bytes) {
    const ssize_t count = send(conn.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count >= 0) return count;
    conn.broken = !mustWait();
    return conn.broken ? bytes.size() : 0;
}

void flush(bvConn& conn) {
    if (!conn.unsent.empty()) conn.unsent.erase(0, sendSome(conn, conn.unsent));
    if (conn.unsent.empty() && std::exchange(conn.endAfterUnsent, false))
        shutdown(conn.fd, SHUT_WR);
}

bool wantsInput(const bvConn& conn) {
    return conn.reading && (!conn.sink || conn.sink->unsent.empty());
}

pollfd pollEntry(const bvConn& conn) {
    const short events = (wantsInput(conn) ? POLLIN : 0) | (conn.unsent.empty() ? 0 : POLLOUT);
    // A hang-up is reported unasked, again and again: leave out a socket that has nothing to do.
    return {events != 0 ? conn.fd : -1, events, 0};
}

// Hands over every whole piece and keeps the rest at the start of the buffer.
bool deliver(bvConn& conn) {
    std::string_view buffered(conn.data.data(), conn.filled);
    while (conn.reading) {
        const std::string_view piece = nextPiece(buffered, conn.framing);
        if (piece.empty()) break;
        if (!conn.handler(piece)) return false;
        buffered.remove_prefix(piece.size());
    }
    std::memmove(conn.data.data(), buffered.data(), buffered.size());
    conn.filled = buffered.size();
    return true;
}

// Nothing while the loop is to go on.
std::optional<LoopEnd> receive(bvConn& conn) {
    for (int turn = 0; turn < readsPerTurn && wantsInput(conn); ++turn) {
        const std::span<char> room = std::span(conn.data).subspan(conn.filled);
        const ssize_t count = recv(conn.fd, room.data(), room.size(), MSG_DONTWAIT);
        if (count < 0) return mustWait() ? std::nullopt : std::optional(LoopEnd::ReadFailed);

        conn.filled += count;
        conn.reading = count > 0;
        if (!(count > 0 ? deliver(conn) : conn.handler({}))) return LoopEnd::Finished;
        if (conn.sink) flush(*conn.sink);
        if (static_cast<size_t>(count) < room.size()) break;
    }
    return std::nullopt;
}

// False when the time runs out first, or a watched signal comes.
bool waitUntil(std::chrono::steady_clock::time_point deadline, int fd, short events) {
    const auto left = ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entries[] = {{fd, events, 0}, {signalFd(), POLLIN, 0}};
    return left > 0ms && poll(entries, std::size(entries), static_cast<int>(left.count())) > 0 &&
           entries[1].revents == 0;
}

}  // namespace

void bvConnSend(bvConn& conn, std::string_view bytes) {
    if (conn.broken) return;
    if (conn.unsent.empty() && bytes.size() >= directSendSize) {
        bytes.remove_prefix(sendSome(conn, bytes));
    }
    conn.unsent += bytes;
}

void bvConnEndOutput(bvConn& conn) {
    conn.endAfterUnsent = true;
    flush(conn);
}

void bvConnLinger(bvConn& conn) {
    const auto deadline = std::chrono::steady_clock::now() + lingerLimit;
    bvConnEndOutput(conn);
    while (!conn.unsent.empty() && waitUntil(deadline, conn.fd, POLLOUT)) flush(conn);
    while (waitUntil(deadline, conn.fd, POLLIN) && readSome(conn.fd, conn.data) > 0) continue;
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
        std::array<pollfd, bvConnPool::capacity + 1> entries;
        for (size_t i = 0; i < pool.count; ++i) entries[i] = pollEntry(*pool.conns[i]);
        pollfd& signals = entries[pool.count] = {signalFd(), POLLIN, 0};

        const int ready =
            poll(entries.data(), pool.count + 1, static_cast<int>(pool.idleLimit.count()));
        if (ready == 0) return LoopEnd::TimedOut;
        if (ready < 0 || signals.revents != 0) return LoopEnd::Interrupted;

        for (size_t i = 0; i < pool.count; ++i) {
            // A hang-up or an error is only a reason to read: bytes may be waiting before it.
            if (entries[i].revents & ~POLLIN) flush(*pool.conns[i]);
            if (entries[i].revents & ~POLLOUT) {
                if (const auto end = receive(*pool.conns[i])) return *end;
            }
        }
    }
}

}  // namespace qm7
