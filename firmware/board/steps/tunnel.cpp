#include "board/steps/tunnel.h"

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"
#include "board/daemons.h"
#include "board/dialers.h"
#include "board/interfaces.h"
#include "board/steps/common.h"

namespace qm7::step {
namespace {

constexpr uint32_t tunnelSession = 1;

constexpr Step board_ipUp_dhcpL2tp_init[] = {
    addNetworkInterface,
    useTunnelLinkLayer,
    giveDriverTransportAddress,
    raiseWanInterface,
    markWanSide,
    addTunnelSession,
    routeAllToWan,
    giveKernelTransportAddress,
};

bool isPptp() {
    return wanType() == CONNTYPE_PPTP;
}

bool waitingForLease() {
    return tunnelRow().dialState == DIALSTATE_WAIT_DHCP;
}

// The lease's router is the L2TP server.
void adoptLease(Link& link) {
    TunnelCfgParam& tunnel = tunnelRow();
    tunnel.ipAddr = link.address;
    tunnel.ipMask = link.mask;
    tunnel.svAddr = wanSide().gwAddr;
    runSteps(board_ipUp_dhcpL2tp_init, link);
    link.report(
        concat("DHCP Finish! IP:", link.address.str(), " Server IP:", tunnel.svAddr.str(), "\n"));
    tunnel.dialState = DIALSTATE_DISCONNECTED;
}

}  // namespace

void useTunnelLinkLayer(Link& link) {
    specifyLinkLayer(link, isPptp() ? LinkLayer::Pptp : LinkLayer::L2tp, fixedWanVlan);
}

void giveDriverTransportAddress(Link&) {
    rtl8651_setIntfAddress(wanInterface, tunnelRow().ipAddr, tunnelRow().ipMask);
}

void giveKernelTransportAddress(Link&) {
    run({"/sbin/ifconfig", wanInterface, tunnelRow().ipAddr.str(), "netmask",
         tunnelRow().ipMask.str()});
}

void addTunnelSession(Link& link) {
    link.check("rtl8651_addSession",
               rtl8651_addSession(isPptp() ? TunnelType::Pptp : TunnelType::L2tp, tunnelSession,
                                  wanInterface, fixedWanVlan));
}

void dialTunnel(Link&) {
    isPptp() ? pptp_start(0) : l2tp_start(0);
}

void awaitLease(Link&) {
    tunnelRow().dialState = DIALSTATE_WAIT_DHCP;
}

void markTunnelConnected(Link&) {
    tunnelRow().dialState = DIALSTATE_CONNECTED;
    rtl8651_flushDemandRoute(isPptp() ? pptpIdentity : l2tpIdentity);
}

void addL2tpIpInterface(Link& link) {
    link.check(concat("rtl8651_addIpIntf:ip=", link.address.str(), ":mask=", link.mask.str()),
               rtl8651_addIpIntf(wanInterface, link.address, link.mask));
}

void bindTunnel(Link& link) {
    const Ipv4 server = tunnelRow().svAddr;
    if (isPptp()) {
        link.check("rtl8651_setPptpProperty", rtl8651_setPptpProperty(tunnelSession, 0, 0, server));
    } else {
        link.check("rtl8651_setL2tpProperty", rtl8651_setL2tpProperty(tunnelSession, 0, 0, server));
    }
    link.check("rtl8651_bindSession", rtl8651_bindSession(link.address, tunnelSession));
}

void armTunnelIdleHangUp(Link& link) {
    const uint32_t seconds = tunnelRow().silentTimeout;
    if (seconds == 0) return;
    link.check("rtl8651_setPppoeSessionHangUp", rtl8651_setPppoeSessionHangUp(0, 1, seconds));
}

void buildTunnelOnLease(Link& link) {
    if (!waitingForLease()) return link.log("L2TP OK......\n");

    link.log("DHCP OK......\n");
    if (link.mask.isZero()) {
        std::puts("the DHCP server may be BOOTP Server!");
        udhcpc_start();
    } else {
        adoptLease(link);
        dialTunnel(link);
    }
    link.earlyResult = 0;
}

void markPptpDisconnecting(Link&) {
    tunnelRow().dialState = DIALSTATE_DISCONNECTING;
}

void endIfOnlyLeaseWent(Link& link) {
    if (!waitingForLease()) return;
    link.log("DHCP IP-Down\n");
    link.earlyResult = 0;
}

void markL2tpDown(Link& link) {
    link.log("L2TP IP-Down\n");
    awaitLease(link);
}

void resetTunnel(Link& link) {
    if (isPptp()) {
        link.check("rtl8651_resetPptpProperty", rtl8651_resetPptpProperty(tunnelSession));
    } else {
        link.check("rtl8651_resetL2tpProperty", rtl8651_resetL2tpProperty(tunnelSession));
    }
}

void removeLeaseTransport(Link& link) {
    link.check("rtl8651_delRoute", rtl8651_delRoute({}, {}));
    link.check("rtl8651_delExtNetworkInterface", rtl8651_delExtNetworkInterface(wanInterface));
    link.check("rtl8651_delSession", rtl8651_delSession(tunnelSession));

    const TunnelCfgParam& tunnel = tunnelRow();
    if (const int result = rtl8651_delIpIntf(wanInterface, tunnel.ipAddr, tunnel.ipMask)) {
        std::printf("rtl8651_delIpIntf: ret %d\n", result);
        link.log(format("rtl8651_delIpIntf: %x %x ret %d\n", tunnel.ipAddr.value(),
                        tunnel.ipMask.value(), result));
    }
}

void removeNetworkInterface(Link& link) {
    link.check("rtl8651_removeNetworkIntfLinkLayerType",
               rtl8651_removeNetworkIntfLinkLayerType(wanInterface));
    link.check("rtl8651_delNetworkIntf", rtl8651_delNetworkIntf(wanInterface));
}

void lowerPppInterface(Link&) {
    run({"/sbin/ifconfig", pppInterface, "down"});
}

void forgetL2tpDaemons(Link&) {
    removeFile(pppdPidFile(0));
    removeFile(l2tpdPidFile);
}

void redialTunnel(Link& link) {
    if (tunnelRow().manualHangup != 0 || tunnelRow().autoReconnect != 1) return;
    link.log(format("do %s() due to autoreconnect\n", isPptp() ? "pppd_start" : "l2tp_start"));
    dialTunnel(link);
}

}  // namespace qm7::step
