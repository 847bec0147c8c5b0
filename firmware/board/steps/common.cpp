#include "board/steps/common.h"

#include <cstdio>

#include "base/strings.h"
#include "board/dialers.h"
#include "board/dns.h"
#include "board/feature_init.h"
#include "board/firewall.h"
#include "board/forwarded_rules.h"
#include "board/inbound.h"
#include "board/interfaces.h"
#include "board/virtual_servers.h"
#include "rtl8651/rtl8651.h"

namespace qm7::step {
namespace {

constexpr uint16_t ethernetMtu = 1500;

}  // namespace

void specifyLinkLayer(Link& link, LinkLayer layer, uint16_t vid) {
    link.check("rtl8651_specifyNetworkIntfLinkLayerType",
               rtl8651_specifyNetworkIntfLinkLayerType(wanInterface, layer, vid));
}

void reportAddress(Link& link, std::string_view name, Ipv4 address) {
    link.report(concat(name, ": ", address.str(), "\n"));
}

void setEthernetMtu(Link&) {
    rtl8651_setMtu(ethernetMtu);
}

void raiseWanInterface(Link&) {
    upInterface(wanInterface);
}

void clearKernelAddress(Link&) {
    setInterfaceIp(wanInterface, {}, {});
}

void addNetworkInterface(Link& link) {
    link.check("rtl8651_addNetworkIntf", rtl8651_addNetworkIntf(wanInterface));
}

void markWanSide(Link& link) {
    link.check("rtl8651_addExtNetworkInterface", rtl8651_addExtNetworkInterface(wanInterface));
}

void disableNaptAutoAdd(Link&) {
    rtl8651_enableNaptAutoAdd(0);
}

void routeAllToWan(Link& link) {
    link.check("rtl8651_addRoute", rtl8651_addRoute({}, {}, wanInterface, {}));
}

void beginAddressChange(Link&) {
    rtl8651_beginAddressChange(wanInterface);
}

void setStaticAddress(Link&) {
    const IfCfgParam& wan = wanSide();
    rtl8651_setIntfAddress(wanInterface, wan.ipAddr, wan.ipMask);
    rtl8651_setWanGateway(wan.gwAddr, wan.ipMask);
    rtl8651_commitWanAddress(wan.ipAddr);
    setInterfaceIp(wanInterface, wan.ipAddr, wan.ipMask);
    addDefaultRoute(wan.gwAddr);
}

void startDnsProxy(Link&) {
    runDNSProxy();
}

void startDhcpClient(Link&) {
    udhcpc_start();
}

void LogDebugInfo(Link& link) {
    reportAddress(link, "ifCfgParam[0].ipAddr", wanSide().ipAddr);
    reportAddress(link, "ifCfgParam[0].ipMask", wanSide().ipMask);
    reportAddress(link, "ifCfgParam[0].gwAddr", wanSide().gwAddr);
    reportAddress(link, "ifCfgParam[0].dnsPrimaryAddr", wanSide().dnsPrimaryAddr);
}

void addIpInterface(Link& link) {
    link.check("rtl8651_addIpIntf", rtl8651_addIpIntf(wanInterface, link.address, link.mask));
}

void removeIpInterface(Link& link) {
    link.check("rtl8651_delIpIntf", rtl8651_delIpIntf(wanInterface, link.address, link.mask));
}

void routeAllToGateway(Link& link) {
    if (const int result = rtl8651_addRoute({}, {}, wanInterface, wanSide().gwAddr)) {
        std::printf("rtl8651_addRoute: ret %d\n", result);
        link.log(format("rtl8651_addRoute(default): ret %d\n", result));
    }
}

void removeGatewayRoute(Link& link) {
    link.check("rtl8651_delRoute(default)", rtl8651_delRoute({}, {}));
}

void startNapt(Link& link) {
    // The logs of 3G and of the tunnels name the address.
    const std::string which =
        wanType() >= CONNTYPE_PPTP ? concat("(", link.address.str(), ")") : "";
    link.check("rtl8651_addNaptMapping" + which, rtl8651_addNaptMapping(link.address));
}

void stopNapt(Link& link) {
    link.check("rtl8651_delNaptMapping", rtl8651_delNaptMapping(link.address));
}

void disarmIdleHangUp(Link& link) {
    if (rtl8651_setPppoeSessionHangUp(link.session, 0, 0) == 0) return;
    link.log(wanType() == CONNTYPE_MULTIPLE_PPPOE
                 ? format("disable auto hang up session%u failed.\n", link.session)
                 : "disable auto hang up failed.\n");
}

void forgetWanAddresses(Link&) {
    IfCfgParam& wan = wanSide();
    wan.ipAddr = wan.ipMask = wan.gwAddr = wan.dnsPrimaryAddr = Ipv4{};
}

void forgetSecondDnsServer(Link&) {
    wanSide().dnsSecondaryAddr = {};
}

void markWanUp(Link& link) {
    rtl8651a_setWanStatus(link.session, 1);
}

void markWanDown(Link& link) {
    rtl8651a_setWanStatus(link.session, 0);
}

void forgetLastLink(Link& link) {
    removeForwardedRules(link.session);
    rememberWanAddress(link.session);
}

void applyGateways(Link& link) {
    alg_apply(link.session);
}

void applyVirtualServers(Link& link) {
    serverp_tableDriverAccess(link.session);
}

void applyDmz(Link& link) {
    dmz_tableDriverAccess(link.session);
}

void applyUdpLimit(Link& link) {
    udp_tableDriverAccess(link.session);
}

void applyFirewall(Link&) {
    acl_tableDriverAccess();
}

void applyDosChecks(Link& link) {
    dos_apply(link.session);
}

void addProtocolNat(Link& link) {
    pbnat_ipup(link.session, link.address);
}

void removeProtocolNat(Link& link) {
    pbnat_ipdown(link.session);
}

}  // namespace qm7::step
