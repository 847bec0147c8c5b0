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

// Puts a DMZ host in the switch and returns the driver's result, or leaves out one that is the
// router itself (see mayForwardTo) and returns 0: there is nothing for the driver to refuse.
int installDmzHost(unsigned session, Ipv4 wan, Ipv4 host);
// Takes out the session's DMZ host under `wan` and returns the driver's result.
int removeDmzHost(unsigned session, Ipv4 wan);

// Protocol-based NAT. Nothing happens without a WAN address; a refusal is only printed. A row whose
// host is the router itself is left out.
void pbnat_ipup(unsigned session, Ipv4 wan);
void pbnat_ipdown(unsigned session, Ipv4 wan);

}  // namespace qm7
