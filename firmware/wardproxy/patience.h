// How long the proxy waits, each limit named after what it waits for. Every time limit of the proxy
// is here; all are real time.
#pragma once

#include <chrono>
#include <cstddef>

#include "base/deadline.h"

namespace qm7 {

struct Patience {
    using Duration = std::chrono::milliseconds;

    // A whole request head, from the start of the connection's child or, on a kept-alive
    // connection, from the head's first byte, however the client spaces its bytes. As in the web
    // server: a browser sends a head at once, and a child must not be held by one that trickles.
    // A connection held for a child has been waiting on the proxy, not the proxy on it; and while
    // the server owes an answer, the proxy waits on the server, so a head begun meanwhile has its
    // time from when the last answer owed is whole.
    Duration requestHead = peerPatience;
    // The stalls of a request body, in all, while the proxy waits on the client alone: the server
    // owes nothing, and has every byte. No longer than a head may hold a child; a server or a WAN
    // that answers or reads slowly does not count.
    Duration bodyStalls = peerPatience;
    // What a body earns back of its stalls: a second for each this many bytes, up to bodyStalls.
    // A body that keeps coming at 1 KB/s or more arrives whole however long it takes, a slow line's
    // upload among them: this is half that rate, so that the jitter of a steady sender never runs
    // its time down. A drip, a byte every few seconds, still runs out within about bodyStalls.
    size_t bodyBytesPerSecond = 512;
    // Silence while a request or its answer is under way, and while a peer is slow to take its
    // bytes: the relay's wait since the first proxy. A server may think that long before it
    // answers, or pause halfway through.
    Duration underWay = std::chrono::seconds(100);
    // The next request on a kept-alive connection, once every answer is whole. Browsers close
    // theirs sooner; the PCs share the children, so a client keeps one only while it uses it.
    Duration nextRequest = std::chrono::seconds(15);
    // A client that the proxy has finished with, to close once it has every byte: counted from
    // when the last has gone, so that a slow reader gets them all. Closing with its input unread
    // would reset the connection and lose them.
    Duration closing = std::chrono::seconds(2);
};

inline constexpr Patience patience;

}  // namespace qm7
