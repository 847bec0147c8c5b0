#include "ruletimer/rule_programming.h"

#include <cstdio>

#include "board/firewall_rules.h"
#include "board/virtual_servers.h"
#include "platform/clock.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr unsigned session = 0;
constexpr auto settleTime = 300ms;

bool changeRules(const AclCfgParam& row, bool windowOpen, decltype(rtl8651a_addAclRuleExt) change) {
    return std::ranges::all_of(firewallRules(row, windowOpen), [&](const aclRuleRecord& rule) {
        return change(session, firewallInterface(row), aclIngress, rule) == 0;
    });
}

}  // namespace

bool modify_acl_rule(const AclCfgParam& row) {
    sleepFor(settleTime);
    const Fd lock = lockFirewall();
    return changeRules(row, true, rtl8651a_delAclRuleExt) &&
           changeRules(row, false, rtl8651a_addAclRuleExt);
}

bool closesInPlace(const RomeCfgParam& record, const AclCfgParam& row) {
    const std::string_view interface = firewallInterface(row);
    return record.natCfgParam.hwaccel == 1 &&
           std::ranges::none_of(record.aclCfgParam[session], [&](const AclCfgParam& other) {
               return &other != &row && other.enable && firewallInterface(other) == interface;
           });
}

int modify_vs(const ServerpCfgParam& row, Ipv4 wan, bool add) {
    if (!row.enable) return -1;
    if (!add) return removeVirtualServer(session, wan, row);
    // Before the first link there is no address to map; its link-up installs what is open by then.
    return wan.isZero() ? -1 : addVirtualServer(session, wan, row);
}

void dump_acl_rule(const aclRuleRecord& rule) {
    enum Offset { Tos = 16, TosMask = 17, IpFlags = 24, TcpFlags = 42 };
    const Bytes bytes = bytesOf(rule);
    const auto bit = [&](Offset flags, int number) { return bytes[flags] >> number & 1; };
    const auto& [tcpFrom, tcpTo] = std::pair(rule.tcp.sourcePorts, rule.tcp.destinationPorts);
    const auto& [udpFrom, udpTo] = std::pair(rule.udp.sourcePorts, rule.udp.destinationPorts);

    std::printf("ruleType:%d, actionType:%d, src ip:%x-%x, dst ip:%x-%x\n",
                static_cast<int>(rule.kind()), static_cast<int>(rule.action()),
                rule.ip.source.address.value(), rule.ip.source.maskOrLast.value(),
                rule.ip.destination.address.value(), rule.ip.destination.maskOrLast.value());
    std::printf("tos:%d,tosMask:%d,ipFlag:%d,ipMF:%d,ipDF:%d\n", bytes[Tos], bytes[TosMask],
                bytes[IpFlags], bit(IpFlags, 0), bit(IpFlags, 1));
    std::printf("tcpSrcPort:%x-%x,tcpDstPort:%x-%x,tcpFlag:%d,tcpURG:%d,tcpACK:%d\n",
                tcpFrom.lowest.value(), tcpFrom.highest.value(), tcpTo.lowest.value(),
                tcpTo.highest.value(), bytes[TcpFlags], bit(TcpFlags, 5), bit(TcpFlags, 4));
    std::printf("tcpPSH:%d,tcpRST:%d,tcpSYN:%d,tcpFIN:%d,udpSrcPort:%x-%x, udpDstPort:%x-%x\n",
                bit(TcpFlags, 3), bit(TcpFlags, 2), bit(TcpFlags, 1), bit(TcpFlags, 0),
                udpFrom.lowest.value(), udpFrom.highest.value(), udpTo.lowest.value(),
                udpTo.highest.value());
}

}  // namespace qm7
