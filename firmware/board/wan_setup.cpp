#include "board/wan_setup.h"

#include <cstdio>

#include "board/board_mac.h"
#include "board/interfaces.h"
#include "board/steps/common.h"
#include "board/steps/modem.h"
#include "board/steps/pppoe.h"
#include "board/steps/tunnel.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

using namespace step;

// The switch's extension ports, which join the VLANs beside the record's member ports.
constexpr uint32_t wanExtensionPort = 0x80;
constexpr uint32_t lanExtensionPort = 0x40;
constexpr uint32_t miiPort = 0x20;
constexpr size_t vendorOctets = 3;

void announceDhcpClient(Link&) {
    std::puts("cfg wan to dhcp client ...");
}

void announceDhcpL2tp(Link&) {
    std::puts("cfg: DHCP+L2TP Wan Type ...");
}

constexpr Step setUpStatic[] = {
    setEthernetMtu,
    beginAddressChange,
    setStaticAddress,
    startDnsProxy,
};

constexpr Step setUpPppoe[] = {
    raiseWanInterface, addNetworkInterface, disableNaptAutoAdd, usePppoeLinkLayer,
    addPppoeSessions,  markWanSide,         routeAllToWan,      dialPppoe,
};

constexpr Step setUpDhcp[] = {
    announceDhcpClient, setEthernetMtu,     forgetWanAddresses, forgetSecondDnsServer,
    clearKernelAddress, beginAddressChange, markWanSide,        startDhcpClient,
};

constexpr Step setUpUnnumberedPppoe[] = {
    raiseWanInterface, addNetworkInterface, disableNaptAutoAdd, usePppoeLinkLayer, addPppoeSessions,
    markWanSide,       joinLanToWan,        addLanBlock,        routeAllToWan,     dialPppoe,
};

constexpr Step setUpMultiplePppoe[] = {
    raiseWanInterface, addNetworkInterface, disableNaptAutoAdd,    usePppoeLinkLayer,
    addPppoeSessions,  markWanSide,         chooseLanBlockSession, addLanBlock,
    routeAllToWan,     dialDefaultSessions,
};

constexpr Step setUpPptp[] = {
    addNetworkInterface,
    useTunnelLinkLayer,
    raiseWanInterface,
    disableNaptAutoAdd,
    giveDriverTransportAddress,
    markWanSide,
    giveKernelTransportAddress,
    addTunnelSession,
    routeAllToWan,
    dialTunnel,
};

constexpr Step setUpL2tp[] = {
    addNetworkInterface, useTunnelLinkLayer, giveDriverTransportAddress, raiseWanInterface,
    disableNaptAutoAdd,  markWanSide,        giveKernelTransportAddress, addTunnelSession,
    routeAllToWan,       dialTunnel,
};

constexpr Step setUpDhcpL2tp[] = {
    announceDhcpL2tp,   awaitLease,         forgetWanAddresses, forgetSecondDnsServer,
    clearKernelAddress, disableNaptAutoAdd, startDhcpClient,
};

// No route and no dialer: priority dials, and link-up adds the route.
constexpr Step setUp3g[] = {
    beginModemSetup,   setEthernetMtu,     raiseWanInterface, addNetworkInterface,
    useModemLinkLayer, disableNaptAutoAdd, markWanSide,
};

// By ConnType.
constexpr Steps setUpSteps[] = {
    setUpStatic, setUpPppoe,    setUpDhcp, setUpUnnumberedPppoe, setUpMultiplePppoe, setUpPptp,
    setUpL2tp,   setUpDhcpL2tp, setUp3g,
};

// The board's address plus one, unless the owner has the DHCP client use another.
Mac wanMac(Mac mac) {
    const DhcpcCfgParam& client = pRomeCfgParam->dhcpcCfgParam;
    if (wanType() == CONNTYPE_DHCPC && client.cmacValid == 1) return client.cloneMac;
    for (size_t i = mac.octets.size() - 1; i >= vendorOctets; --i) {
        if (++mac.octets[i] != 0) break;
    }
    return mac;
}

void setUpVlans() {
    const auto& vlans = pRomeCfgParam->vlanCfgParam;
    const Mac boardMac = bdinfo_getMac();

    const uint32_t wanPorts = vlans[wanRow].memberPort | wanExtensionPort;
    rtl8651_setUpVlan(wanInterface, vlans[wanRow].vid, wanPorts, wanMac(boardMac));
    rtl8651_cfgCounter(wanCounter, wanPorts);
    sleepFor(1s);

    publishBoardMac(boardMac);
    const uint32_t lanPorts = (vlans[lanRow].memberPort | lanExtensionPort) & ~miiPort;
    rtl8651_setUpVlan(lanInterface, vlans[lanRow].vid, lanPorts, boardMac);
    rtl8651_cfgCounter(lanCounter, lanPorts);
}

void setLanAddress() {
    const IfCfgParam& lan = lanSide();
    rtl8651_beginAddressChange(lanInterface);
    rtl8651_setIntfAddress(lanInterface, lan.ipAddr, lan.ipMask);
    rtl8651_commitLanAddress(lanInterface);
    setInterfaceIp(lanInterface, lan.ipAddr, lan.ipMask);
}

}  // namespace

void wanlan_init() {
    wanSide().connType = CONNTYPE_3G;
    wanlan_setup();
}

void wanlan_setup() {
    rtl8651_beginInterfaceSetup(wanInterface);
    setUpVlans();
    setInterfaceIp("lo", {127, 0, 0, 1}, {255, 0, 0, 0});
    setLanAddress();
    rtl8651_enableNaptAutoAdd(0);

    Link link;
    if (wanType() < std::size(setUpSteps)) runSteps(setUpSteps[wanType()], link);

    rtl8651_multicastSetUpStream(wanInterface, 0);
    rtl8651_EnablIpMulticast(
        static_cast<int8_t>(pRomeCfgParam->mgmtCfgParam[adminRow].multicastEnable));
}

}  // namespace qm7
