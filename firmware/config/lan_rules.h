// The rules that the LAN and its DHCP server keep, whichever way they enter: a page, a settings
// file, a reference form or old flash at start. Each rule reads the sub-records that it is given.
#pragma once

#include <cstdint>

#include "config/record.h"

namespace qm7 {

// Whether `host` is an address that a PC of this LAN may have: inside its subnet, neither its
// network nor its broadcast address, and not the router's own address.
bool isHostOf(const IfCfgParam& lan, Ipv4 host);

// The addresses at which the router itself answers: the LAN address, the LAN's broadcast address
// and its network address (an older form of the same broadcast), and the address that each WAN
// session of the record has now. So does every address that names no single host, which the
// router's own sockets take in along with anyone else: this network (0/8), loopback (127/8),
// multicast (224/4), the reserved block (240/4) and the limited broadcast. A host beyond the LAN,
// reached by a static route, is not among them.
bool isRouterItself(const RomeCfgParam& record, Ipv4 host);

// RoutingCfgParam::interface of a static route on the LAN.
inline constexpr uint8_t lanRouteInterface = 1;

// The 3G link's address lies in a segment of this size, whose other hosts the router reaches over
// the link, the link's gateway among them; the record holds the link's address as a host.
inline constexpr Ipv4 modemSegmentMask{255, 255, 255, 248};

// Whether traffic for `host` leaves the router on the LAN, by the route that the router takes to
// it: the longest prefix that holds the host among the LAN's subnet, the subnet and gateway of each
// WAN link that is up, and the static routes in use with a contiguous mask (of two as long, the
// one listed first: the LAN's own, then the WAN link's, before any static route). The host is
// reached when that is the LAN's subnet and the host one of its PCs, or a static route on the LAN
// through a gateway that is. Anything else would go back out to the WAN, into the carrier's
// network.
bool isReachedThroughLan(const RomeCfgParam& record, Ipv4 host);

// Whether a rule may send WAN traffic on to `host`: a host reached through the LAN that is not the
// router itself. No rule may send WAN traffic on to the router: that would open the pages and the
// proxy to the WAN, which only remote management may do, and only for the sources that it permits.
bool isForwardTarget(const RomeCfgParam& record, Ipv4 host);

// RoutingCfgParam::interface of a static route on the WAN.
inline constexpr uint8_t wanRouteInterface = 2;

enum class RouteFault : uint8_t { None, Default, Mask, Gateway };

// Whether the router can use a static route as it stands: a row not in use (interface 0) always.
// A route in use has a contiguous mask other than 0.0.0.0, since the default route belongs to the
// WAN link. A route on the LAN goes through one of its PCs; a route on the WAN goes through a
// gateway that is neither the router nor inside the LAN, or through the link itself (0.0.0.0).
RouteFault routeFault(const RomeCfgParam& record, const RoutingCfgParam& route);

enum class LanFault : uint8_t { None, Address, Mask };

// Whether the router and its PCs stay reachable at this LAN address and mask: a unicast address
// that is a host of a subnet with room for the router and one PC.
LanFault lanFault(const IfCfgParam& lan);

// The switch of the DHCP server holds 0 (off) or 1 (on). The start takes any other byte, which
// old flash may hold, as on; until then it is off.
inline constexpr uint8_t dhcpServerOff = 0, dhcpServerOn = 1;
inline bool isDhcpServerOn(const DhcpsCfgParam& server) {
    return server.enable == dhcpServerOn;
}

enum class DhcpFault : uint8_t { None, Switch, Pool, Reservation, TwinReservations };

// Whether the DHCP server hands out addresses of this LAN: a switch of 0 or 1, a pool inside the
// LAN that holds an address for a PC, and reservations that are hosts of the LAN, no two of one
// address or one MAC (an unused one holds 0.0.0.0). A server that is
// off hands out nothing.
DhcpFault dhcpServerFault(const IfCfgParam& lan, const DhcpsCfgParam& server);

struct Pool {
    uint8_t first, last;  // Last octets.
    bool operator==(const Pool&) const = default;
};

// The server's pool, or where it does not hold a PC of the LAN, the part of it that does: cut to
// the LAN's hosts other than the router. When none of them remain, the factory pool's hosts stand
// in, and then every host of the LAN. A LAN with no host keeps the pool.
Pool fittedPool(const IfCfgParam& lan, const DhcpsCfgParam& server);

}  // namespace qm7
