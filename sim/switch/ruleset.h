// The switch's tables as an nftables ruleset. Every interface but eth1 and lo is the WAN side.
#pragma once

#include "sim/switch/tables.h"

namespace qm7::sim {

// Creates the empty chains; run once.
std::string rulesetFrame();

// Replaces the rules of every chain.
std::string ruleset(const Tables& tables);

}  // namespace qm7::sim
