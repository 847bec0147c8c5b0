// Name service: the router's own resolver file, and the proxy that answers the LAN.
#pragma once

#include <span>
#include <string_view>

#include "base/address.h"

namespace qm7 {

int dns_init();

void writeResolverFile(std::span<const Ipv4> servers, std::string_view ending = "");

// Restarts the proxy with the WAN's two servers.
void runDNSProxy();

}  // namespace qm7
