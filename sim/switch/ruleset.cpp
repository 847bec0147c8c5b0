/*
 * Renders the programmed tables as one nft script: a flush, then an "add rule" line per rule.
 * ruleset() passes a single Script through the builders for access control, inbound traffic,
 * redirects and forwarding. nftables tries a chain's rules in the order they were added, so the
 * order of calls and loops here is the order of precedence. The chains must already exist from
 * rulesetFrame(), because a rule cannot be added to a missing chain.
 */
#include "sim/switch/ruleset.h"

#include <netinet/in.h>

#include "base/strings.h"
#include "rtl8651/rtl8651.h"

namespace qm7::sim {
namespace {

constexpr std::string_view fromLan = "iifname eth1";
constexpr std::string_view fromWan = "iifname != { eth1, lo }";

// The numbers are compared with the third argument of a stack-action row, so they must stay as
// they are. ServeUnlessMapped makes the same rules as Serve, only later in the chain.
enum StackAction : uintptr_t { Ignore = 1, Serve = 2, ServeUnlessMapped = 3 };

class Script {
public:
    template <typename... Words>
    void rule(std::string_view chain, const Words&... words) {
        // Each word brings its own leading space, so an empty match leaves only a double space,
        // which nft ignores. The match helpers can therefore return "" for "anything".
        text += concat("add rule ip switch ", chain, concat(" ", words)..., "\n");
    }
    // The flush removes rules but keeps chains and their policies, so forward still drops by
    // default.
    std::string text = "flush table ip switch\n";
};

std::string number(const Argument& argument) {
    return std::to_string(argument.number);
}

std::string inNetwork(std::string_view field, Ipv4 address, Ipv4 mask) {
    return concat("ip ", field, " & ", mask.str(), " == ", (address & mask).str());
}

// Access control

std::string addressMatch(std::string_view field, aclRuleRecord::Addresses addresses, bool isRange) {
    // The pair is an address and its mask, or with isRange the first and last address. A zero
    // mask, or a range of two zeros, matches any address and gives no text.
    const auto [first, second] = addresses;
    if (!isRange) return second.isZero() ? "" : inNetwork(field, first, second);
    if (first.isZero() && second.isZero()) return "";
    return concat("ip ", field, " >= ", first.str(), " ip ", field,
                  " <= ", std::max(first, second).str());
}

template <typename Match>
std::string portMatch(const char* protocol, const Match& match) {
    const auto side = [&](const char* field, RulePorts ports) {
        // As with addresses, an upper port below the lower one means a single port: 80 and 0
        // become ">= 80" and "<= 80".
        return format("%s %s >= %u %s %s <= %u", protocol, field, ports.lowest.value(), protocol,
                      field, std::max(ports.lowest.value(), ports.highest.value()));
    };
    return side("sport", match.sourcePorts) + " " + side("dport", match.destinationPorts);
}

std::string protocolMatch(const aclRuleRecord& rule) {
    switch (rule.kind()) {
        case RuleKind::Tcp: return portMatch("tcp", rule.tcp);
        case RuleKind::Udp: return portMatch("udp", rule.udp);
        // Type 0 is a reply, which never starts a flow: a rule that names it means all of ICMP.
        case RuleKind::Icmp:
            return rule.icmp.type == 0 ? "ip protocol icmp"
                                       : format("icmp type %u", rule.icmp.type);
        // For other kinds the addresses alone decide.
        default: return "";
    }
}

bool drops(RuleAction action) {
    return action == RuleAction::Drop || action == RuleAction::DropAndLog;
}

// The first rule that matches decides. A MAC rule that permits only ends the MAC list, so that the
// firewall still applies to a listed PC.
void accessControl(Script& script, const Tables& tables) {
    // The MAC list comes first, so it can also stop a PC's DHCP requests. Those are then accepted
    // ahead of lan_acl, where a broad drop would cost PCs their leases. The match on the original
    // direction lets replies to connections from the other side skip the list.
    script.rule("lan_in", fromLan, "jump mac_acl");
    script.rule("lan_in", fromLan, "udp dport 67 accept");
    script.rule("lan_in", fromLan, "ct direction original jump lan_acl");
    script.rule("wan_in", fromWan, "ct direction original jump wan_acl");
    const auto chainOf = [](const Argument& name) {
        return name.bytes == lanInterface ? "lan_acl" : "wan_acl";
    };

    for (const Arguments& row : tables["acl"]) {
        const auto rule = row[3].record<aclRuleRecord>();
        // "return" ends the list for this packet and so also skips the default drop at its end.
        // The packet goes on in the calling chain.
        const char* verdict = drops(rule.action()) ? "drop" : "return";
        if (rule.kind() == RuleKind::Mac) {
            const bool any = rule.mac.sourceMask.isZero();
            script.rule("mac_acl", any ? "" : "ether saddr " + rule.mac.source.str(), verdict);
            continue;
        }
        const bool isRange = row[3].kind == 'R';
        script.rule(chainOf(row[1]), addressMatch("saddr", rule.ip.source, isRange),
                    addressMatch("daddr", rule.ip.destination, isRange), protocolMatch(rule),
                    verdict);
    }
    // Defaults are added after the rows, so they are reached only when no row matched. A
    // permitting default needs no rule, because running off the end of the chain returns to the
    // caller.
    for (const Arguments& row : tables["acl-default"]) {
        if (drops(static_cast<RuleAction>(row[2].number))) script.rule(chainOf(row[1]), "drop");
    }
}

// Inbound

void stackActions(Script& script, const Tables& tables, bool afterMappings) {
    for (const Arguments& row : tables["stack-action"]) {
        const uintptr_t action = row[2].number;
        if ((action == ServeUnlessMapped) != afterMappings) continue;
        // Only for TCP and UDP is the port compared; with another protocol the row covers all of
        // its packets.
        const bool hasPorts = row[4].number == IPPROTO_TCP || row[4].number == IPPROTO_UDP;
        const std::string match =
            concat(inNetwork("saddr", row[0].address(), row[1].address()), " meta l4proto ",
                   number(row[4]), hasPorts ? " th dport " + number(row[5]) : "");
        if (action == Ignore) {
            script.rule("inbound", match, "drop");
        } else if (row[5] != row[6]) {
            // A redirect is a destination translation, so to_router admits the packet by its dnat
            // status and needs no rule of its own.
            script.rule("inbound", match, "redirect to", ":" + number(row[6]));
        } else {
            // Accepting in inbound ends translation, so no later mapping can take the packet. The
            // second rule is needed because to_router ends in a drop.
            script.rule("inbound", match, "accept");
            script.rule("to_router", match, "accept");
        }
    }
}

void virtualServer(Script& script, const Arguments& row, uintptr_t count) {
    const char* protocol = row[1].number != 0 ? "tcp" : "udp";
    const uintptr_t wanPort = row[3].number, serverPort = row[5].number;
    // Trims the range so that neither side passes port 65535: WAN port 65530, server port 80 and a
    // count of 10 leave 6 ports.
    count = std::min(count, 0x10000 - std::max(wanPort, serverPort));
    if (count == 0) return;

    const std::string match =
        format("ip daddr %s %s dport >= %zu %s dport <= %zu", row[2].address().str().c_str(),
               protocol, wanPort, protocol, wanPort + count - 1);
    std::string target = row[4].address().str();
    // With equal ports the bare address is enough, as dnat then keeps the port. Otherwise each
    // port is paired: 8000 to 80 with a count of 2 gives "map { 8000 : 80, 8001 : 81 }".
    if (wanPort != serverPort) {
        std::vector<std::string> pairs;
        for (uintptr_t i = 0; i < count; ++i) {
            pairs.push_back(format("%zu : %zu", wanPort + i, serverPort + i));
        }
        target += concat(" : ", protocol, " dport map { ", join(pairs, ", "), " }");
    }
    script.rule("inbound", match, "dnat to", target);
}

// A gateway that has a server forwards its service's port there.
void gatewayServers(Script& script, const Tables& tables) {
    // The first number is both the bit in the row's mask and the index of the server. A mask of 18
    // has bits 1 and 4 set, so it selects UDP 500 and TCP 1720.
    constexpr std::pair<unsigned, const char*> services[] = {
        {0, "tcp dport 1723"}, {1, "udp dport 500"}, {4, "tcp dport 1720"}};
    for (const Arguments& row : tables["alg"]) {
        for (const auto& [bit, match] : services) {
            const Ipv4 server = row[2].record<AlgServers>()[bit];
            if ((row[1].number >> bit & 1) != 0 && !server.isZero()) {
                script.rule("inbound", match, "dnat to", server.str());
            }
        }
    }
}

void inbound(Script& script, const Tables& tables) {
    script.rule("translate_in", fromWan, "jump inbound");
    script.rule("input", fromWan, "jump to_router");
    script.rule("to_router", "ct state established,related accept");
    script.rule("to_router", "ct status dnat accept");
    // Answers to the router's own DHCP client. Without the rule in inbound, a dmz row could send
    // them to the DMZ host.
    for (const char* chain : {"inbound", "to_router"}) script.rule(chain, "udp dport 68 accept");

    // The first match wins, so this goes from specific to general: fixed stack actions, single
    // ports, ranges, gateway servers, then services that yield to those mappings, whole protocols
    // and at last the DMZ host, which takes the rest.
    stackActions(script, tables, false);
    for (const Arguments& row : tables["server-port"]) virtualServer(script, row, 1);
    for (const Arguments& row : tables["server-range"]) virtualServer(script, row, row[6].number);
    gatewayServers(script, tables);
    stackActions(script, tables, true);
    for (const Arguments& row : tables["protocol-nat"]) {
        script.rule("inbound", "ip daddr", row[1].address().str(), "meta l4proto", number(row[0]),
                    "dnat to", row[2].address().str());
    }
    for (const Arguments& row : tables["dmz"]) {
        script.rule("inbound", "ip daddr", row[1].address().str(), "dnat to",
                    row[2].address().str());
    }
    // Must stay last, since stackActions adds its accepts to the same chain.
    script.rule("to_router", "drop");
}

// Outbound

void redirects(Script& script, const Tables& tables) {
    for (const Arguments& row : tables["address"]) {
        if (row[0].bytes != lanInterface) continue;
        // Packets for the LAN interface's own network leave the chain here, ahead of the redirects
        // below.
        script.rule("translate_in", inNetwork("daddr", row[1].address(), row[2].address()),
                    "accept");
    }
    // Zero stands for any value and adds no match.
    const auto unlessAny = [](std::string_view field, const Argument& value) {
        return value.number == 0 ? "" : concat(field, " ", value.describe());
    };
    for (const Arguments& row : tables["redirect"]) {
        script.rule("translate_in", fromLan, "meta l4proto", row[0].number == 1 ? "tcp" : "udp",
                    unlessAny("ip saddr", row[1]), unlessAny("th sport", row[2]),
                    unlessAny("ip daddr", row[3]), unlessAny("th dport", row[4]), "redirect to",
                    ":" + number(row[6]));
    }
}

// Nothing crosses the switch until a WAN address has NAPT, but for a public block on the LAN.
void forwarding(Script& script, const Tables& tables) {
    for (const Arguments& row : tables["lan-side-block"]) {
        if (row[3].number == 0) continue;
        // Both directions need a rule, because the chain's policy drops what nothing accepts.
        for (const char* field : {"saddr", "daddr"}) {
            script.rule("forward", inNetwork(field, row[1].address(), row[2].address()), "accept");
        }
        // Comes before the translation rule below, so that the block keeps its public addresses on
        // the way out.
        script.rule("translate_out", inNetwork("saddr", row[1].address(), row[2].address()),
                    "accept");
    }

    const auto& addresses = tables["napt"];
    const bool hasSessions = !tables["pppoe-up"].empty();
    if (addresses.empty() && !hasSessions) return;
    script.rule("forward", fromLan, "accept");
    script.rule("forward", "ct state established,related accept");
    script.rule("forward", "ct status dnat accept");
    // Masquerade takes the address of the outgoing interface, which suits sessions; otherwise the
    // last napt row gives the address. That row exists, as an empty list without sessions has
    // returned above.
    script.rule("translate_out", fromLan, "oifname != eth1",
                hasSessions ? "masquerade" : "snat to " + addresses.back()[0].address().str());
}

}  // namespace

// A LAN rule sees the address that the PC asked for, before any redirect; a WAN rule sees the LAN
// host that the packet was translated to.
std::string rulesetFrame() {
    // Connection tracking runs at priority -200, ahead of lan_in at -110, so the direction is
    // known there. Chains without a hook are reached only by a jump.
    return R"(table ip switch {
        chain lan_in { type filter hook prerouting priority dstnat - 10; }
        chain translate_in { type nat hook prerouting priority dstnat; }
        chain wan_in { type filter hook prerouting priority dstnat + 10; }
        chain input { type filter hook input priority filter; }
        chain forward { type filter hook forward priority filter; policy drop; }
        chain translate_out { type nat hook postrouting priority srcnat; }
        chain mac_acl {}
        chain lan_acl {}
        chain wan_acl {}
        chain inbound {}
        chain to_router {}
    })";
}

std::string ruleset(const Tables& tables) {
    Script script;
    // Only inbound and redirects share a chain, translate_in; the jump for WAN packets has to come
    // ahead of the accepts for the LAN network.
    accessControl(script, tables);
    inbound(script, tables);
    redirects(script, tables);
    forwarding(script, tables);
    return script.text;
}

}  // namespace qm7::sim
