// The steps of the tunnel types: PPTP, L2TP, and L2TP over a DHCP lease. Those that are not named
// after one protocol work on the tunnel of the current connection type.
#pragma once

#include "board/link.h"

namespace qm7::step {

// Set-up.
void useTunnelLinkLayer(Link& link);
void giveDriverTransportAddress(Link& link);
void giveKernelTransportAddress(Link& link);
void addTunnelSession(Link& link);
void dialTunnel(Link& link);
void awaitLease(Link& link);

// Link-up.
void markTunnelConnected(Link& link);
void addL2tpIpInterface(Link& link);
void bindTunnel(Link& link);
void armTunnelIdleHangUp(Link& link);
// DHCP+L2TP comes up in two events. Where the first, the lease, is at hand, this starts the tunnel
// over it and ends the list.
void buildTunnelOnLease(Link& link);

// Link-down.
void markPptpDisconnecting(Link& link);
void endIfOnlyLeaseWent(Link& link);
void markL2tpDown(Link& link);
void resetTunnel(Link& link);
void removeLeaseTransport(Link& link);
void removeNetworkInterface(Link& link);
void lowerPppInterface(Link& link);
void forgetL2tpDaemons(Link& link);
void redialTunnel(Link& link);

}  // namespace qm7::step
