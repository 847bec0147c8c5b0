// What else may come in from the WAN: the DMZ host, large UDP packets, traffic for the router
// itself, and whole IP protocols.
#pragma once

#include "base/address.h"

namespace qm7 {

// These return 0, or 1 after a message when the driver refuses. The first also returns 1 when the
// DMZ is enabled and the WAN is down (see wanAddress).
int dmz_tableDriverAccess(unsigned session);
int udp_tableDriverAccess(unsigned session);
int remoteMgmt_tableDriverAccess();

// Protocol-based NAT. Nothing happens without a WAN address; a refusal is only printed.
void pbnat_ipup(unsigned session, Ipv4 wan);
void pbnat_ipdown(unsigned session, Ipv4 wan);

}  // namespace qm7
