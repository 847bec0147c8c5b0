// The steps of the three PPPoE types: plain, unnumbered (the link's public block lies on the LAN),
// and multiple (two sessions, either of which may have such a block).
#pragma once

#include "board/link.h"

namespace qm7::step {

// Set-up.
void usePppoeLinkLayer(Link& link);
void addPppoeSessions(Link& link);
void joinLanToWan(Link& link);
void chooseLanBlockSession(Link& link);
void addLanBlock(Link& link);
void dialPppoe(Link& link);
void dialDefaultSessions(Link& link);

// Link-up.
void logSessionUnits(Link& link);
void logServerMac(Link& link);
void showSessionAsWan(Link& link);
void clearManualHangup(Link& link);
void disarmPppoeDemand(Link& link);
void setSessionProperty(Link& link);
void bindPppoeSession(Link& link);
void armPppoeIdleHangUp(Link& link);
void markPppoeConnected(Link& link);
void setWanMtu(Link& link);
void setSessionMtu(Link& link);
void moveLanBlockToLinkAddress(Link& link);
void startLanBlockNapt(Link& link);
void routeLanBlock(Link& link);
void announceSession(Link& link);
void routeSessionTraffic(Link& link);
void applyFirewallForLanBlock(Link& link);

// Link-down.
void markPppoeDisconnected(Link& link);
void resetSessionProperty(Link& link);
void withdrawLanBlock(Link& link);
void restoreLanAlias(Link& link);
void logSessionAddresses(Link& link);
void withdrawSession(Link& link);
void redialPppoe(Link& link);

}  // namespace qm7::step
