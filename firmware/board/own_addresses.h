// The forwarding rules of the record in force: the rules themselves (config/lan_rules.h) read
// the record that they are given; these read the shared one.
#pragma once

#include <string_view>

#include "base/address.h"
#include "config/lan_rules.h"
#include "config/record.h"

namespace qm7 {

// Read from the record, so a changed LAN or a new link counts from the moment that it is stored.
bool isRouterItself(Ipv4 host);
bool isReachedThroughLan(Ipv4 host);

// Whether a rule may send WAN traffic on to `host`. The pages refuse the rest and rules are
// programmed without it.
bool isForwardTarget(Ipv4 host);

// For a rule that sends WAN traffic on to `host`: false, after a console line that names the rule,
// when the host is no forwarding target.
bool mayForwardTo(std::string_view rule, Ipv4 host);

}  // namespace qm7
