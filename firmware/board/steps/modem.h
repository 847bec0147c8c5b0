// The steps of the 3G link.
//
// The switch forwards only to Ethernet neighbours, and a modem has none. So the link's address is
// put on the WAN port inside a made-up /29 segment, and one of its other hosts plays the gateway.
#pragma once

#include "board/link.h"

namespace qm7::step {

void beginModemSetup(Link& link);
void useModemLinkLayer(Link& link);

void moveAddressIntoSegment(Link& link);
void addSegmentNeighbours(Link& link);
void routeAllToNeighbour(Link& link);
void logModemUp(Link& link);

void removeModemIpInterface(Link& link);

}  // namespace qm7::step
