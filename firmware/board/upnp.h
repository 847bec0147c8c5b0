// The UPnP Internet-gateway daemon.
#pragma once

namespace qm7 {

int upnp_init();

// 0 after restarting the daemon. 1 when UPnP is disabled; a running daemon is then left alone.
int upnp_start();
void upnp_stop();

}  // namespace qm7
