// The discovery daemon's life: it waits for requests and gives each to a child of its own.
#pragma once

namespace qm7 {

// Runs until SIG_DISCOVERY_STOP or SIGUSR1. The exit status.
int DiscoveryDaemon();

}  // namespace qm7
