// The steps of the Ethernet connection types, and those that several types share.
#pragma once

#include "board/link.h"
#include "rtl8651/rtl8651.h"

namespace qm7::step {

// For the other steps to build on. 3G and the tunnels use this VLAN whatever the record says.
inline constexpr uint16_t fixedWanVlan = 8;
void specifyLinkLayer(Link& link, LinkLayer layer, uint16_t vid);
void reportAddress(Link& link, std::string_view name, Ipv4 address);

// Set-up.
void setEthernetMtu(Link& link);
void raiseWanInterface(Link& link);
void clearKernelAddress(Link& link);
void addNetworkInterface(Link& link);
void markWanSide(Link& link);
void disableNaptAutoAdd(Link& link);
void routeAllToWan(Link& link);
void beginAddressChange(Link& link);
void setStaticAddress(Link& link);
void startDnsProxy(Link& link);
void startDhcpClient(Link& link);

// Link-up and link-down.
void LogDebugInfo(Link& link);
void addIpInterface(Link& link);
void removeIpInterface(Link& link);
void routeAllToGateway(Link& link);
void removeGatewayRoute(Link& link);
void startNapt(Link& link);
void stopNapt(Link& link);
void disarmIdleHangUp(Link& link);
void forgetWanAddresses(Link& link);
void forgetSecondDnsServer(Link& link);
void markWanUp(Link& link);
void markWanDown(Link& link);

// The owner's tables, for the link's session. The first takes out every rule that still forwards
// the session's WAN traffic under an earlier address (see forwarded_rules.h), and notes the new
// address.
void forgetLastLink(Link& link);
void applyGateways(Link& link);
void applyVirtualServers(Link& link);
void applyDmz(Link& link);
void applyUdpLimit(Link& link);
void applyFirewall(Link& link);
void applyDosChecks(Link& link);
void addProtocolNat(Link& link);
void removeProtocolNat(Link& link);

}  // namespace qm7::step
