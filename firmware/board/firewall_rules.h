// The switch rules that a firewall row stands for. The driver removes a rule only when it is given
// the very record that added it, so whoever adds or removes a row's rules builds them here.
#pragma once

#include <vector>

#include "base/fd.h"
#include "config/record.h"
#include "rtl8651/rules.h"

namespace qm7 {

// The direction of every rule that the firmware installs.
inline constexpr int8_t aclIngress = 1;

// The pages, the link hooks and the scheduler all change the rule lists, in which order decides.
// Each holds this while it does.
[[nodiscard]] Fd lockFirewall();

const char* firewallInterface(const AclCfgParam& row);

// The rules for rtl8651a_addAclRuleExt while the row's schedule window is open or closed. Outside
// its window an allow row drops its traffic, and a deny row has no rules.
std::vector<aclRuleRecord> firewallRules(const AclCfgParam& row, bool windowOpen);

}  // namespace qm7
