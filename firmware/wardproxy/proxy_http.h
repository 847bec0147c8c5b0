// Serves one intercepted connection: decides each request, and relays it or answers it with a page.
// What the server sends goes on unchanged; the proxy reads only where each answer ends.
#pragma once

#include "base/address.h"
#include "base/deadline.h"
#include "wardproxy/patience.h"

namespace qm7 {

struct Peer {
    int socket;
    Ipv4 address;
};

// Returns when the connection is over. The sockets stay the caller's. A client that has not sent a
// whole request head by `firstHead` is dropped; the other limits are `limits`.
void proxy_http(Peer client, Peer server, Deadline firstHead, const Patience& limits);
inline void proxy_http(Peer client, Peer server,
                       Deadline firstHead = Deadline(patience.requestHead)) {
    proxy_http(client, server, firstHead, patience);
}

}  // namespace qm7
