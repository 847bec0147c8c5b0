// The traffic that belongs to a PPPoE session other than the default one. The same traffic dials
// the session (Rule = DemandRoute) and, once it is up, leaves through it (Rule = PolicyRoute).
#pragma once

#include <vector>

#include "base/parse.h"
#include "config/record.h"

namespace qm7 {

inline constexpr Range<Ipv4> everyAddress{{0, 0, 0, 0}, {255, 255, 255, 255}};

template <typename Rule>
Rule addressRule(Range<Ipv4> addresses, typename Rule::Kind kind = Rule::Addresses) {
    Rule rule{};
    rule.kind = kind;
    rule.firstAddress = addresses.first;
    rule.lastAddress = addresses.last;
    return rule;
}

template <typename Rule>
Rule portRule(Range<uint16_t> ports, typename Rule::Kind kind) {
    Rule rule{};
    rule.kind = kind;
    rule.firstPort = ports.first;
    rule.lastPort = ports.last;
    return rule;
}

// The session's public block on the LAN, from its first host to its broadcast address.
template <typename Rule>
Rule lanBlockRule(const PppoeCfgParam& session) {
    const Ipv4 network = session.unnumberedIpAddr & session.unnumberedIpMask;
    return addressRule<Rule>(
        {Ipv4::fromValue(network.value() + 1), network | ~session.unnumberedIpMask},
        Rule::LanBlock);
}

// The switch cannot match a domain name, so such a destination has no rule.
template <typename Rule>
std::vector<Rule> destinationRules(const PppoeCfgParam& session) {
    std::vector<Rule> rules;
    for (size_t slot = 0; slot < session.destnet.size(); ++slot) {
        const std::string_view text = session.destnet[slot];
        switch (session.destnetType[slot]) {
            case DestnetType::AddressRange:
                rules.push_back(addressRule<Rule>(parse_ipRange(text)));
                break;
            case DestnetType::TcpPorts:
                rules.push_back(portRule<Rule>(parse_portRange(text), Rule::TcpPorts));
                break;
            case DestnetType::UdpPorts:
                rules.push_back(portRule<Rule>(parse_portRange(text), Rule::UdpPorts));
                break;
            default: break;
        }
    }
    return rules;
}

}  // namespace qm7
