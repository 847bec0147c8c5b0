#include "board/virtual_servers.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/strings.h"
#include "board/forwarded_rules.h"
#include "board/own_addresses.h"
#include "board/staged.h"
#include "board/wan.h"
#include "config/local_time.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

struct Gateway {
    PortProtocol protocol;
    uint16_t port;
    unsigned bit;  // In algList, and the index of its server in localIp.

    bool serves(const ServerpCfgParam& row) const {
        return row.protocol == protocol && row.wanPortStart == port && row.portStart == port;
    }
};

constexpr Gateway pptpGateway{PROTOCOL_TCP, 1723, 0};
constexpr Gateway ipsecGateway{PROTOCOL_UDP, 500, 1};
constexpr Gateway h323Gateway{PROTOCOL_TCP, 1720, 4};

const Gateway* gatewayOf(const ServerpCfgParam& row) {
    for (const Gateway* gateway : {&pptpGateway, &ipsecGateway, &h323Gateway}) {
        if (gateway->serves(row)) return gateway;
    }
    return nullptr;
}

void switchGateway(const Gateway& gateway, bool on, Ipv4 server) {
    AlgCfgParam& alg = pRomeCfgParam->algCfgParam[0];
    const uint32_t mask = 1U << gateway.bit;
    alg.algList = on ? alg.algList | mask : alg.algList & ~mask;
    alg.localIp[gateway.bit] = server;
    alg_apply(0);
}

// A gateway that no virtual server claims lets the LAN's own VPN clients through, or nobody.
void passThroughUnlessClaimed(unsigned session, const Gateway& gateway, bool passThrough) {
    const bool claimed = std::ranges::any_of(
        pRomeCfgParam->serverpCfgParam[session],
        [&](const ServerpCfgParam& row) { return row.enable == 1 && gateway.serves(row); });
    if (!claimed) switchGateway(gateway, passThrough, {});
}

bool isRange(const ServerpCfgParam& row) {
    return row.wanPortStart != row.wanPortFinish;
}

const char* mappingName(const ServerpCfgParam& row) {
    return isRange(row) ? "Range" : "Mapping";
}

// The driver's TCP flag for each protocol of the row.
std::vector<uint8_t> tcpFlags(const ServerpCfgParam& row) {
    switch (row.protocol) {
        case PROTOCOL_TCP: return {1};
        case PROTOCOL_UDP: return {0};
        case PROTOCOL_BOTH: return {1, 0};
        default: return {};
    }
}

ForwardedRule portRule(uint8_t isTcp, Ipv4 wan, const ServerpCfgParam& row) {
    ForwardedRule rule{.kind = ForwardKind::PortMapping,
                       .flag = isTcp,
                       .wanPort = row.wanPortStart,
                       .hostPort = row.portStart,
                       .wan = wan,
                       .host = row.ip};
    if (isRange(row)) {
        rule.kind = ForwardKind::PortRange;
        rule.count = static_cast<uint16_t>(row.wanPortFinish - row.wanPortStart + 1);
    }
    return rule;
}

int changeMapping(bool add, unsigned session, uint8_t isTcp, Ipv4 wan, const ServerpCfgParam& row) {
    const ForwardedRule rule = portRule(isTcp, wan, row);
    return add ? addForwardedRule(session, rule) : removeForwardedRule(session, rule);
}

bool isIncomplete(const ServerpCfgParam& row) {
    return row.ip.isZero() || row.portStart == 0 || row.wanPortStart == 0;
}

// Also while the WAN is down, or the next link would reopen a server that the owner has closed.
// The port rules are those that the driver took; a gateway that a row claimed is known from the
// copy of the rows that the switch was last given.
void removeShadowRows(unsigned session) {
    removeForwardedRules(session, ForwardKind::PortMapping);
    removeForwardedRules(session, ForwardKind::PortRange);
    if (lastWanAddress(session).isZero()) return;
    for (const ServerpCfgParam& row : ramServerpCfgParam[session]) {
        if (row.enable != 0) vs_to_alg(row, false);
    }
}

bool installRows(unsigned session, Ipv4 wan) {
    auto& rows = pRomeCfgParam->serverpCfgParam[session];
    for (size_t index = 0; index < rows.size(); ++index) {
        ServerpCfgParam& row = rows[index];
        if (row.enable == 0 || !scheduleIsOpen(row)) continue;
        if (isIncomplete(row)) {
            row = {};
        } else if (addVirtualServer(session, wan, row) != 0) {
            row.enable = ramServerpCfgParam[session][index].enable = 0;
            return false;
        }
    }
    return true;
}

// The servers that the switch is given for the session's gateways that are on: none that is no
// forwarding target, which is told on the console when `leftOut` says so.
AlgServers forwardedServers(unsigned session, LeftOut leftOut) {
    const AlgCfgParam& alg = pRomeCfgParam->algCfgParam[session];
    AlgServers servers = alg.localIp;
    for (unsigned bit = 0; bit < servers.size(); ++bit) {
        const bool isOn = (alg.algList >> bit & 1U) != 0;
        if (!isOn || servers[bit].isZero() || isForwardTarget(servers[bit])) continue;
        if (leftOut == LeftOut::Told) {
            (void)mayForwardTo(format("server of gateway %u", bit), servers[bit]);
        }
        servers[bit] = {};
    }
    return servers;
}

}  // namespace

int alg_apply(unsigned session, LeftOut leftOut) {
    const AlgServers servers = forwardedServers(session, leftOut);
    return rtl8651a_setAlgStatus(session, pRomeCfgParam->algCfgParam[session].algList, servers);
}

void tellLeftOutGatewayServers(unsigned session) {
    (void)forwardedServers(session, LeftOut::Told);
}

std::vector<ForwardedRule> virtualServerRules(unsigned session, Ipv4 wan) {
    std::vector<ForwardedRule> rules;
    for (const ServerpCfgParam& row : pRomeCfgParam->serverpCfgParam[session]) {
        const bool isPortRow = row.enable != 0 && !isIncomplete(row) && !gatewayOf(row);
        if (!isPortRow || !scheduleIsOpen(row)) continue;
        for (const uint8_t isTcp : tcpFlags(row)) rules.push_back(portRule(isTcp, wan, row));
    }
    return rules;
}

int vs_to_alg(const ServerpCfgParam& row, bool on) {
    const Gateway* gateway = gatewayOf(row);
    if (!gateway) return -1;
    switchGateway(*gateway, on, row.ip);
    return 0;
}

int addVirtualServer(unsigned session, Ipv4 wan, const ServerpCfgParam& row) {
    if (!mayForwardTo(format("virtual server of WAN port %u", row.wanPortStart.value()), row.ip)) {
        // A gateway may still name the server from before the router took its address.
        ServerpCfgParam withoutServer = row;
        withoutServer.ip = {};
        vs_to_alg(withoutServer, false);
        return 0;
    }
    if (vs_to_alg(row, true) == 0) return 0;
    for (uint8_t isTcp : tcpFlags(row)) {
        if (const int result = changeMapping(true, session, isTcp, wan, row)) {
            std::printf(
                "serverp_tableDriverAccess: rtl8651_addNaptServerPort%s"
                "(wanip:%0x,wanport:%u,localip:%0x,localport:%u) ret:%d\n",
                mappingName(row), wan.value(), row.wanPortStart.value(), row.ip.value(),
                row.portStart.value(), result);
            // The row is about to be switched off, after which nobody would remove its TCP half.
            if (row.protocol == PROTOCOL_BOTH && !isTcp) changeMapping(false, session, 1, wan, row);
            return result;
        }
    }
    return 0;
}

int removeVirtualServer(unsigned session, Ipv4 wan, const ServerpCfgParam& row) {
    if (vs_to_alg(row, false) == 0) return 0;
    int refusal = 0;
    for (uint8_t isTcp : tcpFlags(row)) {
        if (const int result = changeMapping(false, session, isTcp, wan, row)) {
            std::printf("serverp_tableDriverAccess: rtl8651_delNaptServerPort%s() ret:%d\n",
                        mappingName(row), result);
            refusal = result;
        }
    }
    return refusal;
}

int serverp_tableDriverAccess(unsigned session) {
    removeShadowRows(session);
    const Ipv4 wan = wanAddress(session);
    if (wan.isZero()) {
        std::puts("serverp_tableDriverAccess: no valid wan ip!");
        return 1;
    }
    if (!installRows(session, wan)) return 1;

    const NatCfgParam& nat = pRomeCfgParam->natCfgParam;
    passThroughUnlessClaimed(session, pptpGateway, nat.pptpPassthru != 0);
    passThroughUnlessClaimed(session, ipsecGateway, nat.ipsecPassthru != 0);
    return 0;
}

void reinstallVirtualServers(unsigned session) {
    const auto rows = pRomeCfgParam->serverpCfgParam;
    const AlgCfgParam gateways = pRomeCfgParam->algCfgParam[0];
    (void)serverp_tableDriverAccess(session);
    pRomeCfgParam->serverpCfgParam = rows;
    pRomeCfgParam->algCfgParam[0] = gateways;
    alg_apply(0);
}

}  // namespace qm7
