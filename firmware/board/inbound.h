// What else may come in from the WAN: the DMZ host, large UDP packets, traffic for the router
// itself, and whole IP protocols.
#pragma once

#include <vector>

#include "base/address.h"
#include "board/forwarded_rules.h"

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

// What a change of routes changed in what the switch forwards.
struct ForwardingChange {
    struct Rule {
        unsigned session;
        ForwardedRule rule;
    };
    std::vector<Rule> withdrawn, added;
};

// After a change of routes, which decides again what is forwarded, both ways: takes out of the
// switch each forwarded rule and gateway server whose host the LAN no longer reaches, and puts in,
// on each session with an address, what the record forwards to a host that the LAN now reaches and
// the switch does not hold yet. Nothing is told on the console: the change may not be saved.
[[nodiscard]] ForwardingChange followRoutes();
// Once the change is saved: the console line for each rule and gateway server of the record that
// is left out on a session with an address.
void tellLeftOutForwarding();
// For a change that was not saved, once the routes are back: takes out what `change` put in and
// puts back what it took out, and the gateways get their servers as the routes put back reach them.
void putBack(const ForwardingChange& change);

}  // namespace qm7
