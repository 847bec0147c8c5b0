// The LAN's DHCP server.
#pragma once

namespace qm7 {

int dhcps_init();

// Restarts the server with the record's settings, or stops it when it is disabled. When its
// configuration cannot be written, a running server is left as it is.
void dhcps_start();

}  // namespace qm7
