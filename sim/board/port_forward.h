// The way in for the user's browser: a port on the host's loopback that enters the LAN as pc1.
#pragma once

#include <cstdint>

#include "base/fd.h"
#include "state.h"

namespace qm7::sim {

// Listens on 127.0.0.1; port 0 takes a free one. Call it before leaving the host's network.
Fd listenOnHost(uint16_t port);
uint16_t portOf(const Fd& listener);

// Joins each connection to port 80 of whatever LAN address the router has at that moment.
[[noreturn]] void forwardConnections(const State& state, const Fd& listener);

}  // namespace qm7::sim
