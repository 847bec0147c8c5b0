// One client's connection, from its first byte to its close, advanced without ever waiting.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/fd.h"
#include "webs/http/request.h"

namespace qm7 {

// Answers a request whose head is well formed. The connection is ended afterwards in any case.
using RequestHandler = void (*)(WebVar& request);

// A body up to this size is gathered before its handler runs, so that a peer that stalls in it
// holds up nobody. The handler reads a longer one itself.
inline constexpr size_t maxGatheredBody = 81920;

class Connection {
public:
    using Clock = std::chrono::steady_clock;

    explicit Connection(Fd socket) : socket_(std::move(socket)) {}

    // Takes what the peer has sent and, once the request is whole, answers it.
    void advance(RequestHandler handler);

    bool isOver() const { return !socket_; }
    int socket() const { return socket_.get(); }
    size_t bytesHeld() const { return received_.size(); }
    // When to give up on the peer if it stays silent.
    Clock::time_point deadline() const { return deadline_; }
    // Ends the connection at its deadline. A peer that began a request is told it took too long.
    void giveUp();
    // Ends a connection whose request will never be answered with a reset, which a client reads
    // as a server gone rather than as an answer. An answer already given is left to arrive.
    void cutOff();

private:
    bool requestIsWhole();
    void answer(RequestHandler handler);

    Fd socket_;
    std::string received_;
    std::optional<size_t> requestSize_;  // Known once the head is in.
    bool answered_ = false;              // What still comes is only drained.
    bool toldTooSlow_ = false;
    Clock::time_point deadline_ = Clock::now() + peerPatience;
};

// Waits for the one request of this socket, answers it and closes.
void serveConnection(Fd socket, RequestHandler handler);

}  // namespace qm7
