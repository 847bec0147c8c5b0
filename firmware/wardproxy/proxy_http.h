// Serves one intercepted connection: decides each request, and relays it or answers it with a page.
// What the server sends is never looked at.
#pragma once

#include "base/address.h"

namespace qm7 {

struct Peer {
    int socket;
    Ipv4 address;
};

// Returns when the connection is over. The sockets stay the caller's.
void proxy_http(Peer client, Peer server);

}  // namespace qm7
