// The addresses that the DHCP server has handed out, as it lists them on request.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace qm7 {

inline constexpr char leaseFile[] = "/var/dhcps_client";

// Every word is the client's own choice: escape it where it is shown.
struct Lease {
    Text<18> mac;
    Text<16> address;
    Text<64> hostName;  // Empty when the client sent none.
};

// Asks the server to write its list, and does not wait for it.
void requestLeaseList();

// The list as last written; nothing when there is none.
std::optional<std::vector<Lease>> readLeases();

}  // namespace qm7
