// What the record says about the WAN link at this moment.
#pragma once

#include <optional>

#include "config/record.h"
#include "rtl8651/rules.h"

namespace qm7 {

inline IfCfgParam& wanSide() {
    return pRomeCfgParam->ifCfgParam[wanRow];
}
inline IfCfgParam& lanSide() {
    return pRomeCfgParam->ifCfgParam[lanRow];
}
inline PppoeCfgParam& pppoeRow(unsigned session) {
    return pRomeCfgParam->pppoeCfgParam[session];
}
// The PPTP link when that is the connection type, else the L2TP link.
TunnelCfgParam& tunnelRow();

inline ConnType wanType() {
    return wanSide().connType;
}

// Two with multiple PPPoE, else one.
unsigned wanSessionCount();

// 0.0.0.0 while the session is down.
Ipv4 wanAddress(unsigned session);

// The virtual servers, the DMZ host and the protocol-based NAT of a session stand in the switch
// under the address that the session had when they were installed. Link-down leaves the first two
// there, under an address that the next link may have again; a link that ends with pppd killed has
// no link-down at all; and each link event is a process of its own. So link-up, once it has taken
// out what the last link installed, and link-down both note the session's address in /var/run.
void rememberWanAddress(unsigned session);
// The address noted last, or 0.0.0.0 before the first link.
Ipv4 rememberedWanAddress(unsigned session);
// wanAddress while the session is up, else rememberedWanAddress.
Ipv4 lastWanAddress(unsigned session);

// The session that the last link event was about. Nothing when the record names none that exists.
std::optional<unsigned> eventSession();

// What the driver is always told about a PPPoE session that comes or goes; callers add the rest.
pppoeSessionInfo describeSession(unsigned session);

// Like wanAddress, but always 0.0.0.0 for 3G and DHCP+L2TP.
Ipv4 board_getExternalIp(unsigned session);

}  // namespace qm7
