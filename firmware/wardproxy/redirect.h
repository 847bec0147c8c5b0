// The switch's part in intercepting: it hands the LAN's web connections to the proxy's port, and
// remembers where each was going.
#pragma once

#include <netinet/in.h>

#include <optional>

#include "base/address.h"

namespace qm7 {

inline constexpr uint16_t proxyPort = 10080;

// Prints the outcome.
void registerRedirect();
void unregisterRedirect();

// Nothing for a connection that the switch did not redirect.
std::optional<sockaddr_in> originalDestination(const sockaddr_in& client, Ipv4 router);

}  // namespace qm7
