// Serves one intercepted connection: decides each request, and relays it or answers it with a page.
// What the server sends is never looked at.
#pragma once

#include "base/address.h"
#include "base/deadline.h"

namespace qm7 {

struct Peer {
    int socket;
    Ipv4 address;
};

// Returns when the connection is over. The sockets stay the caller's. A client that has not sent a
// whole request head by `firstHead` is dropped.
void proxy_http(Peer client, Peer server, Deadline firstHead = Deadline(peerPatience));

}  // namespace qm7
