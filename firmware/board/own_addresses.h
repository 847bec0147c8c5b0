// The addresses at which the router itself answers. No rule may send WAN traffic on to one of them:
// that would open the pages and the proxy to the WAN, which only remote management may do, and only
// for the sources that it permits.
#pragma once

#include <string_view>

#include "base/address.h"
#include "config/lan_rules.h"
#include "config/record.h"

namespace qm7 {

// The LAN address, the LAN's broadcast address and its network address (an older form of the
// same broadcast), and the address that each WAN session has now. They are read from the record, so
// a changed LAN or a new link counts from the moment that it is stored. So does every address that
// names no single host, which the router's own sockets take in along with anyone else: this
// network (0/8), loopback (127/8), multicast (224/4), the reserved block (240/4) and the limited
// broadcast. A host beyond the LAN, reached by a static route, is not among them.
bool isRouterItself(Ipv4 host);

// RoutingCfgParam::interface of a static route on the LAN.
inline constexpr uint8_t lanRouteInterface = 1;

// Whether traffic for `host` leaves the router on the LAN: the host is one of the LAN's, or a
// static route on the LAN leads to it through a gateway that is. Anything else would go back out to
// the WAN, into the carrier's network.
bool isReachedThroughLan(Ipv4 host);

// Whether a rule may send WAN traffic on to `host`: a host reached through the LAN that is not the
// router itself. The pages refuse the rest and rules are programmed without it.
bool isForwardTarget(Ipv4 host);

// For a rule that sends WAN traffic on to `host`: false, after a console line that names the rule,
// when the host is no forwarding target.
bool mayForwardTo(std::string_view rule, Ipv4 host);

}  // namespace qm7
