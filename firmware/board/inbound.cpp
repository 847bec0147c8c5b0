#include "board/inbound.h"

#include <netinet/in.h>

#include <cstdio>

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

void changeProtocolNat(bool add, unsigned session, Ipv4 wan) {
    if (wan.isZero()) return;
    const auto change = add ? addForwardedRule : removeForwardedRule;
    for (const PbnatCfgParam& row : pRomeCfgParam->pbnatCfgParam[session]) {
        if (row.enabled == 0) continue;
        const std::string rule = format("protocol-based NAT of IP protocol %u", row.protocol);
        // A row left out when it was added has nothing to remove.
        if (add ? !mayForwardTo(rule, row.IntIp) : !isForwardTarget(row.IntIp)) continue;
        const ForwardedRule forwarded{
            .kind = ForwardKind::Protocol, .flag = row.protocol, .wan = wan, .host = row.IntIp};
        if (const int result = change(session, forwarded)) {
            std::printf(
                "rtl8651_%sProtocolBasedNAT(protocol:%d,ExtIp:%08x,IntIp:%08x) error: %d, "
                "but never mind.\n",
                add ? "add" : "del", row.protocol, wan.value(), row.IntIp.value(), result);
        }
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

int removeDmzHost(unsigned session, Ipv4 wan) {
    return removeForwardedRule(session, {.kind = ForwardKind::DmzHost, .wan = wan});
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
    changeProtocolNat(true, session, wan);
}

void pbnat_ipdown(unsigned session, Ipv4 wan) {
    changeProtocolNat(false, session, wan);
}

}  // namespace qm7
