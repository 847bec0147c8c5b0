#include "board/inbound.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "base/strings.h"
#include "board/forwarded_rules.h"
#include "board/own_addresses.h"
#include "board/virtual_servers.h"
#include "board/wan.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr uint32_t anyUdpSize = 65535;
constexpr uint32_t udpSizeUnit = 1000;
constexpr uint16_t webPort = 80;

// What the switch does with WAN traffic addressed to the router itself.
enum StackAction : uint8_t { Ignore = 1, Accept = 2, AcceptTunnel = 3 };

struct OwnPort {
    StackAction action;
    uint8_t flag, protocol;
    uint16_t port;
};

constexpr OwnPort alwaysOpen[] = {
    {Accept, 0, IPPROTO_TCP, 8888},
    {AcceptTunnel, 1, IPPROTO_UDP, 1701},  // L2TP
    {AcceptTunnel, 1, IPPROTO_TCP, 1723},  // PPTP
};

// 1 after the message when the driver has refused, else 0.
int reported(const char* what, int result) {
    if (result != 0) std::printf("%s%d\n", what, result);
    return result != 0;
}

std::string protocolRuleName(unsigned protocol) {
    return format("protocol-based NAT of IP protocol %u", protocol);
}

// The words of mayForwardTo's console line.
std::string ruleName(const ForwardedRule& rule) {
    switch (rule.kind) {
        case ForwardKind::PortMapping:
        case ForwardKind::PortRange:
            return format("virtual server of WAN port %u", rule.wanPort.value());
        case ForwardKind::DmzHost: return "DMZ host";
        case ForwardKind::Protocol: return protocolRuleName(rule.flag);
    }
    return {};
}

bool isNoTarget(const ForwardedRule& rule) {
    return !isForwardTarget(rule.host);
}

// What the record has the switch forward for the session under `wan`, whatever the hosts: the
// virtual servers in force, the DMZ host and the protocol rows.
std::vector<ForwardedRule> storedForwarding(unsigned session, Ipv4 wan) {
    std::vector<ForwardedRule> rules = virtualServerRules(session, wan);
    const DmzCfgParam& dmz = pRomeCfgParam->dmzCfgParam[session];
    if (dmz.enable != 0) {
        rules.push_back({.kind = ForwardKind::DmzHost, .wan = wan, .host = dmz.dmzIp});
    }
    for (const PbnatCfgParam& row : pRomeCfgParam->pbnatCfgParam[session]) {
        if (row.enabled == 0) continue;
        rules.push_back(
            {.kind = ForwardKind::Protocol, .flag = row.protocol, .wan = wan, .host = row.IntIp});
    }
    return rules;
}

// Every session that forwarding may be in force for, with its address: the forms put a session's
// rules in under the WAN's address also where the WAN type has one session, so a change of routes
// takes out and puts back for the same sessions.
template <typename Visit>
void forEachSessionWithAddress(Visit visit) {
    for (unsigned session = 0; session < wanSessions; ++session) {
        if (const Ipv4 wan = wanAddress(session); !wan.isZero()) visit(session, wan);
    }
}

}  // namespace

int dmz_tableDriverAccess(unsigned session) {
    const DmzCfgParam& dmz = pRomeCfgParam->dmzCfgParam[session];
    if (dmz.enable == 0) return 0;
    const Ipv4 wan = wanAddress(session);
    if (wan.isZero()) {
        std::puts("dmz_tableDriverAccess: no valid wan ip!");
        return 1;
    }
    return reported("dmz_tableDriverAccess: rtl8651_addDmzHost() ret:",
                    installDmzHost(session, wan, dmz.dmzIp));
}

int installDmzHost(unsigned session, Ipv4 wan, Ipv4 host) {
    if (!mayForwardTo("DMZ host", host)) return 0;
    return addForwardedRule(session, {.kind = ForwardKind::DmzHost, .wan = wan, .host = host});
}

void removeDmzHost(unsigned session) {
    removeForwardedRules(session, ForwardKind::DmzHost);
}

int udp_tableDriverAccess(unsigned session) {
    const UdpblockCfgParam& limit = pRomeCfgParam->udpblockCfgParam[session];
    const uint32_t bytes = limit.enable != 0 ? limit.size * udpSizeUnit : anyUdpSize;
    return reported(" ret:udp_tableDriverAccess() : rtl8651a_setUdpSizeThreshValue ",
                    rtl8651a_setUdpSizeThreshValue(session, bytes));
}

int remoteMgmt_tableDriverAccess() {
    rtl8651_flushProtoStackActions();
    for (const auto& [action, flag, protocol, port] : alwaysOpen) {
        rtl8651_addProtoStackActions({}, {}, action, flag, protocol, port, port);
    }

    const MgmtCfgParam& admin = pRomeCfgParam->mgmtCfgParam[adminRow];
    int result = 0;
    if (admin.remoteMgmtEnable != 0) {
        result = rtl8651_addProtoStackActions(admin.remoteMgmtIp, admin.remoteMgmtMask, Accept, 0,
                                              IPPROTO_TCP, admin.remoteMgmtPort, webPort);
    }
    if (result == 0) {
        const StackAction ping = admin.remoteIcmpEnable != 0 ? Accept : Ignore;
        result = rtl8651_addProtoStackActions({}, {}, ping, 0, IPPROTO_ICMP, 0, 0);
    }
    return reported(" ret:remoteMgmt_tableDriverAccess() : rtl8651_addProtoStackActions ", result);
}

void pbnat_ipup(unsigned session, Ipv4 wan) {
    if (wan.isZero()) return;
    for (const PbnatCfgParam& row : pRomeCfgParam->pbnatCfgParam[session]) {
        if (row.enabled == 0 || !mayForwardTo(protocolRuleName(row.protocol), row.IntIp)) continue;
        const ForwardedRule forwarded{
            .kind = ForwardKind::Protocol, .flag = row.protocol, .wan = wan, .host = row.IntIp};
        if (const int result = addForwardedRule(session, forwarded)) {
            std::printf(
                "rtl8651_addProtocolBasedNAT(protocol:%d,ExtIp:%08x,IntIp:%08x) error: %d, "
                "but never mind.\n",
                row.protocol, wan.value(), row.IntIp.value(), result);
        }
    }
}

void pbnat_ipdown(unsigned session) {
    removeForwardedRules(session, ForwardKind::Protocol);
}

ForwardingChange followRoutes() {
    ForwardingChange change;
    for (unsigned session = 0; session < wanSessions; ++session) {
        for (const ForwardedRule& rule : removeForwardedRulesIf(session, isNoTarget)) {
            change.withdrawn.push_back({session, rule});
        }
    }
    forEachSessionWithAddress([&](unsigned session, Ipv4 wan) {
        std::vector<ForwardedRule> wanted = storedForwarding(session, wan);
        std::erase_if(wanted, isNoTarget);
        for (const ForwardedRule& rule : addUnlistedForwardedRules(session, wanted)) {
            change.added.push_back({session, rule});
        }
    });
    for (unsigned session = 0; session < wanSessions; ++session) {
        alg_apply(session, LeftOut::Untold);
    }
    return change;
}

void tellLeftOutForwarding() {
    forEachSessionWithAddress([](unsigned session, Ipv4 wan) {
        std::vector<ForwardedRule> leftOut = storedForwarding(session, wan);
        std::erase_if(leftOut, std::not_fn(isNoTarget));
        // A server for both protocols is one rule to the owner.
        const auto sameLine = [](const ForwardedRule& a, const ForwardedRule& b) {
            return ruleName(a) == ruleName(b) && a.host == b.host;
        };
        leftOut.erase(std::unique(leftOut.begin(), leftOut.end(), sameLine), leftOut.end());
        for (const ForwardedRule& rule : leftOut) (void)mayForwardTo(ruleName(rule), rule.host);
        tellLeftOutGatewayServers(session);
    });
}

void putBack(const ForwardingChange& change) {
    for (const auto& [session, rule] : change.added) (void)removeForwardedRule(session, rule);
    for (const auto& [session, rule] : change.withdrawn) (void)addForwardedRule(session, rule);
    for (unsigned session = 0; session < wanSessions; ++session) {
        alg_apply(session, LeftOut::Untold);
    }
}

}  // namespace qm7
