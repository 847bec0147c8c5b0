// What the scheduler changes in the switch by itself, with the same rules that webs installs.
#pragma once

#include "config/record.h"
#include "rtl8651/rules.h"

namespace qm7 {

// Takes a firewall row from its open form to its closed one. False when the switch refused.
[[nodiscard]] bool modify_acl_rule(const AclCfgParam& row);

// Whether that is sure to give the list that a rebuild would: only for a row that is alone on its
// interface, since the switch adds at the end of a list and removes the first of two equal rules.
bool closesInPlace(const RomeCfgParam& record, const AclCfgParam& row);

// Adds or removes a virtual server's mappings or gateway. The driver's result, or -1 for a row
// that is disabled or cannot be mapped yet.
int modify_vs(const ServerpCfgParam& row, Ipv4 wan, bool add);

// Prints a rule, for debugging.
void dump_acl_rule(const aclRuleRecord& rule);

}  // namespace qm7
