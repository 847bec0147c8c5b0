// The one-time set-up of the LAN and WAN sides of the switch.
#pragma once

namespace qm7 {

// Selects 3G, whatever the record holds, and sets both sides up for it.
void wanlan_init();

// Sets both sides up for the record's connection type and starts its dialer or DHCP client.
void wanlan_setup();

}  // namespace qm7
