// What the switch forwards from the WAN of each session: port mappings and ranges, the DMZ host and
// whole IP protocols, each under the WAN address that it was given with. webs, ruletimer and the
// link events all put such rules in and take them out, and a page may change the record without
// telling the switch, so the rules in force are listed in a file beside the switch's own tables:
// a new link, a link-down, a page and a change of routes take out what the list holds, whatever
// the record says by then.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/address.h"
#include "base/endian.h"

namespace qm7 {

enum class ForwardKind : uint8_t { PortMapping, PortRange, DmzHost, Protocol };

// A stored layout: the list is these, one after another.
struct ForwardedRule {
    ForwardKind kind;
    uint8_t flag;  // The driver's TCP flag of a port rule, or the IP protocol.
    Be16 wanPort, hostPort, count;
    Ipv4 wan, host;
};
static_assert(sizeof(ForwardedRule) == 16 && alignof(ForwardedRule) == 1);

// Give the rule to the driver, or ask it to take the rule out, and return its result. The list
// follows: a rule that the driver took is on it, one taken out is not. The driver keeps one rule
// for each session and WAN address and, for a port rule, its TCP flag and first WAN port, or for
// a protocol its number; so does the list.
int addForwardedRule(unsigned session, const ForwardedRule& rule);
int removeForwardedRule(unsigned session, const ForwardedRule& rule);

// Takes out every rule that the list holds for the session, under any address, and empties it. A
// refusal only means that the rule is gone already.
void removeForwardedRules(unsigned session);
// The same for the session's listed rules of one kind, and for those that `unwanted` picks, which
// are returned.
void removeForwardedRules(unsigned session, ForwardKind kind);
std::vector<ForwardedRule> removeForwardedRulesIf(unsigned session,
                                                  bool (*unwanted)(const ForwardedRule&));

// Gives the driver each of `wanted` whose slot the list holds no rule in, and returns those that
// it took. One whose slot is taken, or that the driver refuses, is left out in silence.
std::vector<ForwardedRule> addUnlistedForwardedRules(unsigned session,
                                                     std::span<const ForwardedRule> wanted);

}  // namespace qm7
