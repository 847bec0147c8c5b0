// The dynamic-DNS client.
#pragma once

namespace qm7 {

int ddns_init();

// Stops the client, and starts it again when dynamic DNS is enabled.
void ddns_start();

}  // namespace qm7
