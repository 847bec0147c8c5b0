// The board's own MAC address, from which the router's other addresses are derived.
#pragma once

#include "base/address.h"

namespace qm7 {

// From flash, whose chips must have been identified.
Mac bdinfo_getMac();

// Leaves the address in a file, so that the link hooks need not touch the flash.
void publishBoardMac(const Mac& mac);
// From that file, or from flash when it is missing or damaged.
Mac publishedBoardMac();

}  // namespace qm7
