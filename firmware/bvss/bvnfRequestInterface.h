// Asking bvdpd to contact a PC's security agent.
#pragma once

#include "base/address.h"

namespace qm7 {

// Has the PC's anti-virus state refreshed, or the newest versions pushed to it. -1 when the queue
// takes no more; 0 otherwise, also when bvdpd is not running or already has the request.
int bvnf_UpdateClientInfo(Ipv4 client);
int bvnf_UpdateClientPattern(Ipv4 client);

// Stops bvdpd and removes its queue. The result of the signal; 0 when it is not running.
int bvnf_TerminateDaemon();

}  // namespace qm7
