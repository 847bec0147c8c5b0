// The rules that the LAN and its DHCP server keep, whichever way they enter: a page, a settings
// file, a reference form or old flash at start. Each rule reads the sub-records that it is given.
#pragma once

#include <cstdint>

#include "config/record_network.h"

namespace qm7 {

// Whether `host` is an address that a PC of this LAN may have: inside its subnet, neither its
// network nor its broadcast address, and not the router's own address.
bool isHostOf(const IfCfgParam& lan, Ipv4 host);

enum class LanFault : uint8_t { None, Address, Mask };

// Whether the router and its PCs stay reachable at this LAN address and mask: a unicast address
// that is a host of a subnet with room for the router and one PC.
LanFault lanFault(const IfCfgParam& lan);

// The switch of the DHCP server holds 0 (off) or 1 (on); every other byte is off.
inline constexpr uint8_t dhcpServerOff = 0, dhcpServerOn = 1;
inline bool isDhcpServerOn(const DhcpsCfgParam& server) {
    return server.enable == dhcpServerOn;
}

enum class DhcpFault : uint8_t { None, Switch, Pool, Reservation };

// Whether the DHCP server hands out addresses of this LAN: a switch of 0 or 1, a pool inside the
// LAN that holds an address for a PC, and reservations that are hosts of the LAN. A server that is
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
