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
// Takes out the session's DMZ host, under whichever address it went in.
void removeDmzHost(unsigned session);

// Protocol-based NAT. Nothing is put in without a WAN address; a refusal is only printed. A row
// whose host is no forwarding target is left out. Down takes out exactly the rows that the driver
// took for the session (board/forwarded_rules.h), whatever the record says by then.
void pbnat_ipup(unsigned session, Ipv4 wan);
void pbnat_ipdown(unsigned session);

// After a change of routes: takes out of the switch each forwarded rule and gateway server whose
// host the LAN no longer reaches, with the console line that names it.
void withdrawUnreachableForwarding();

}  // namespace qm7
