#include "board/steps/pppoe.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "base/strings.h"
#include "board/daemons.h"
#include "board/dialers.h"
#include "board/interfaces.h"
#include "board/session_routes.h"
#include "board/steps/common.h"

namespace qm7::step {
namespace {

constexpr int noSwitchPort = 6;

bool multiple() {
    return wanType() == CONNTYPE_MULTIPLE_PPPOE;
}

const VlanCfgParam& wanVlan() {
    return pRomeCfgParam->vlanCfgParam[wanRow];
}

int findAndLogWanPort(Link& link) {
    const int port = std::min(std::countr_zero(wanVlan().memberPort.value()), noSwitchPort);
    link.log(format("wan port number is %d\n", port));
    return port;
}

void putBlockOnLanAlias(const PppoeCfgParam& session) {
    runProgram({"/bin/ifconfig", lanAliasInterface, session.unnumberedIpAddr.str(), "netmask",
                session.unnumberedIpMask.str()});
}

void markLanBlockExternal(Link& link, bool on) {
    link.check("rtl8651_setLanSideExternalIpInterface",
               rtl8651_setLanSideExternalIpInterface(lanInterface, link.address,
                                                     link.pppoe().unnumberedIpMask, on));
}

int addPolicyRoute(Link& link, PolicyRoute rule) {
    rule.via = link.address;
    return rtl8651_addPolicyRoute(rule);
}

// Over PPPoE the driver takes a session's number for the next hop.
void routeOwnAddressToSession(Link& link) {
    link.check(
        format("rtl8651_addRoute %x", link.address.value()),
        rtl8651_addRoute(link.address, hostMask, wanInterface, Ipv4::fromValue(link.session)));
}

void routeBlockThroughSession(Link& link) {
    const auto rule = lanBlockRule<PolicyRoute>(link.pppoe());
    if (const int result = addPolicyRoute(link, rule)) {
        link.report(format("rtl8651_addPolicyRoute() fail, retval=%d\n", result));
        return;
    }
    reportAddress(link, "rtl8651_addPolicyRoute->ip_start", rule.firstAddress);
    reportAddress(link, "rtl8651_addPolicyRoute->ip_end  ", rule.lastAddress);
}

void routeDestinationsThroughSession(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    rtl8651_addNaptMappingExt(link.address);
    addPolicyRoute(link, addressRule<PolicyRoute>({session.gwAddr, session.gwAddr}));
    for (const PolicyRoute& rule : destinationRules<PolicyRoute>(session))
        addPolicyRoute(link, rule);
}

}  // namespace

void usePppoeLinkLayer(Link& link) {
    specifyLinkLayer(link, LinkLayer::Pppoe, static_cast<uint16_t>(wanVlan().vid));
}

void addPppoeSessions(Link& link) {
    for (unsigned session = 0; session < wanSessionCount(); ++session) {
        rtl8651_addPppoeSession(session, static_cast<uint16_t>(wanVlan().vid));
        if (!multiple() || pppoeRow(session).defaultSession != 1) continue;
        const int result = rtl8651_setPppoeDefaultDialSessionId(session);
        link.check("rtl8651_setPppoeDefaultDialSessionId", result);
        if (result == 0) std::printf("rtl8651_setPppoeDefaultDialSessionId(%u): ret 0\n", session);
    }
}

void joinLanToWan(Link& link) {
    link.check("rtl8651_addIpUnnumbered",
               rtl8651_addIpUnnumbered(wanInterface, lanInterface, link.pppoe().unnumberedIpMask));
}

// The LAN has room for one block: that of the last session that asks.
void chooseLanBlockSession(Link& link) {
    for (unsigned session = 0; session < wanSessions; ++session) {
        if (pppoeRow(session).lanType == 1) link.session = session;
    }
}

void addLanBlock(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    if (multiple() && session.lanType != 1) return;
    link.check("rtl8651_addIpIntf",
               rtl8651_addIpIntf(lanInterface, session.unnumberedIpAddr, session.unnumberedIpMask));
    putBlockOnLanAlias(session);
}

void dialPppoe(Link& link) {
    pppd_start(link.session);
}

void dialDefaultSessions(Link&) {
    for (unsigned session = 0; session < wanSessions; ++session) {
        pppoeRow(session).dialState = DIALSTATE_DISCONNECTED;
        if (pppoeRow(session).defaultSession == 1) pppd_start(session);
    }
}

void logSessionUnits(Link& link) {
    link.log(format("pppObjId: %u\npppx: %u\n", link.session, link.pppoe().pppx));
}

void logServerMac(Link& link) {
    const auto& byte = link.pppoe().svrMac.octets;
    link.log(format("servermac:%x:%x:%x:%x:%x:%x\n", byte[0], byte[1], byte[2], byte[3], byte[4],
                    byte[5]));
}

void showSessionAsWan(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    IfCfgParam& wan = wanSide();
    wan.ipAddr = session.ipAddr;
    wan.ipMask = session.ipMask;
    wan.gwAddr = session.gwAddr;
    wan.dnsPrimaryAddr = session.dnsAddr;
}

void clearManualHangup(Link& link) {
    link.pppoe().manualHangup = 0;
}

void disarmPppoeDemand(Link& link) {
    rtl8651_flushDemandRoute(link.session);
}

void setSessionProperty(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    link.log(format("wanMemberPorts is 0x%x\n", wanVlan().memberPort.value()));
    const int port = findAndLogWanPort(link);
    link.check(
        "rtl8651_setPppoeSessionProperty",
        rtl8651_setPppoeSessionProperty(link.session, session.sessionId, session.svrMac, port));
}

void bindPppoeSession(Link& link) {
    link.check("rtl8651_bindPppoeSession", rtl8651_bindPppoeSession(link.address, link.session));
}

void armPppoeIdleHangUp(Link& link) {
    const uint32_t seconds = link.pppoe().silentTimeout;
    if (seconds == 0) return;
    const bool second = multiple() && link.pppoe().defaultSession == 0;
    link.check("rtl8651_setPppoeSessionHangUp",
               second ? rtl8651_setSecondSessionHangUp(link.session, seconds)
                      : rtl8651_setPppoeSessionHangUp(link.session, 1, seconds));
}

void markPppoeConnected(Link& link) {
    link.pppoe().dialState = DIALSTATE_CONNECTED;
}

void setWanMtu(Link& link) {
    rtl8651_setNetMtu(wanInterface, link.pppoe().mtu);
}

void setSessionMtu(Link& link) {
    rtl8651_setPppoeMtu(link.session, link.pppoe().mtu);
}

// The provider may hand out another address than the configured one.
void moveLanBlockToLinkAddress(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    const Ipv4 mask = session.unnumberedIpMask;
    if (link.address != session.unnumberedIpAddr) {
        link.check("rtl8651_delIpIntf",
                   rtl8651_delIpIntf(lanInterface, session.unnumberedIpAddr, mask));
        link.check("rtl8651_addIpIntf", rtl8651_addIpIntf(lanInterface, link.address, mask));
    }
    runProgram({"/bin/ifconfig", lanAliasInterface, "0.0.0.0"});
    markLanBlockExternal(link, true);
}

void startLanBlockNapt(Link& link) {
    if (link.pppoe().unnumberedNapt == 1) startNapt(link);
}

void routeLanBlock(Link& link) {
    if (const int result = addPolicyRoute(link, addressRule<PolicyRoute>(everyAddress))) {
        std::printf("addPolicyRoute failed -- ret: %d\n", result);
        link.earlyResult = 1;
        return;
    }
    setLanRoute(RouteAction::Add, link.address, link.mask);
}

void announceSession(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    if (session.lanType != 0) {
        link.address = session.unnumberedIpAddr;
        link.mask = session.unnumberedIpMask;
    }
    pppoeSessionInfo info = describeSession(link.session);
    info.sessionId = session.sessionId;
    info.ipAddr = link.address;
    info.ipMask = link.mask;
    info.gwAddr = session.gwAddr;
    info.svrMac = session.svrMac;
    rtl8651_pppoeSessionUp(info, link.session, findAndLogWanPort(link));
}

// The default session takes whatever no rule sends elsewhere.
void routeSessionTraffic(Link& link) {
    if (link.pppoe().defaultSession != 0) return;
    routeOwnAddressToSession(link);
    if (link.pppoe().lanType != 0) {
        routeBlockThroughSession(link);
    } else {
        routeDestinationsThroughSession(link);
    }
}

void applyFirewallForLanBlock(Link& link) {
    if (link.pppoe().lanType != 0) applyFirewall(link);
}

void markPppoeDisconnected(Link& link) {
    link.pppoe().dialState = DIALSTATE_DISCONNECTED;
}

void resetSessionProperty(Link& link) {
    link.check("rtl8651_resetPppoeSessionProperty",
               rtl8651_resetPppoeSessionProperty(link.session));
}

void withdrawLanBlock(Link& link) {
    markLanBlockExternal(link, false);
    link.check("rtl8651_delRoute(host route)", rtl8651_delRoute(link.address, hostMask));
    if (const int result = rtl8651_flushPolicyRoute(link.address)) {
        std::printf("flushPolicyRoute failed -- ret: %d\n", result);
        link.earlyResult = 1;
    }
}

void restoreLanAlias(Link& link) {
    putBlockOnLanAlias(link.pppoe());
    setLanRoute(RouteAction::Delete, link.address, link.mask);
}

void logSessionAddresses(Link& link) {
    const PppoeCfgParam& session = link.pppoe();
    const std::string row = format("pppoeCfgParam[%u].", link.session);
    reportAddress(link, row + "ipAddr", session.ipAddr);
    reportAddress(link, row + "ipMask", session.ipMask);
    reportAddress(link, row + "gwAddr", session.gwAddr);
    reportAddress(link, row + "dnsAddr", session.dnsAddr);
}

void withdrawSession(Link& link) {
    PppoeCfgParam& session = link.pppoe();
    pppoeSessionInfo info = describeSession(link.session);
    info.gwAddr = session.gwAddr;
    rtl8651_pppoeSessionDown(info, link.session);
    session.ipAddr = session.ipMask = session.gwAddr = session.dnsAddr = Ipv4{};
}

void redialPppoe(Link& link) {
    if (link.pppoe().manualHangup != 0 || link.pppoe().autoReconnect != 1) return;
    if (wanType() == CONNTYPE_PPPOE) link.log("do pppd_start() due to autoreconnect\n");
    pppd_start(link.session);
}

}  // namespace qm7::step
