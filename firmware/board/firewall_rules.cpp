#include "board/firewall_rules.h"

#include "base/file.h"
#include "rtl8651/command.h"

namespace qm7 {
namespace {

constexpr uint8_t icmpOnLan = 0xFF;  // In src_iface.
constexpr uint8_t everyBit = 0xFF;

std::vector<RuleKind> kindsOf(uint8_t type) {
    switch (type) {
        case ACLTYPE_TCP: return {RuleKind::Tcp};
        case ACLTYPE_UDP: return {RuleKind::Udp};
        case ACLTYPE_IP: return {RuleKind::Ip};
        case ACLTYPE_ICMP: return {RuleKind::Icmp};
        case ACLTYPE_ALL: return {RuleKind::Tcp, RuleKind::Udp, RuleKind::Ip};
        default: return {};
    }
}

aclRuleRecord ruleFor(const AclCfgParam& row, RuleKind kind, RuleAction action) {
    aclRuleRecord rule{};
    rule.set(kind, action);
    rule.ip.source = {row.ip, row.src_end_ip};
    rule.ip.destination = {row.dst_start_ip, row.dst_end_ip};
    if (kind == RuleKind::Icmp) {
        rule.icmp.type = static_cast<uint8_t>(row.port);
        rule.icmp.typeMask = rule.icmp.codeMask = everyBit;
    }
    rule.setPorts(anyPort, row.port == 0 ? anyPort : RulePorts{row.end_port, row.port});
    return rule;
}

}  // namespace

Fd lockFirewall() {
    return lockFile("/var/run/firewall.lock");
}

const char* firewallInterface(const AclCfgParam& row) {
    const bool onLan =
        row.src_iface == 0 || (row.type == ACLTYPE_ICMP && row.src_iface == icmpOnLan);
    return onLan ? lanInterface : wanInterface;
}

std::vector<aclRuleRecord> firewallRules(const AclCfgParam& row, bool windowOpen) {
    if (row.allow == ACL_DENY && !windowOpen) return {};
    const bool permit = row.allow == ACL_ALLOW && windowOpen;
    std::vector<aclRuleRecord> rules;
    for (RuleKind kind : kindsOf(row.type)) {
        rules.push_back(ruleFor(row, kind, permit ? RuleAction::Permit : RuleAction::Drop));
    }
    return rules;
}

}  // namespace qm7
