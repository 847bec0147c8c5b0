#include "board/link_events.h"

#include <cstdio>

#include "base/strings.h"
#include "board/ddns.h"
#include "board/dhcp_server.h"
#include "board/dns.h"
#include "board/firewall.h"
#include "board/parental_daemons.h"
#include "board/steps/common.h"
#include "board/steps/modem.h"
#include "board/steps/pppoe.h"
#include "board/steps/tunnel.h"
#include "board/time_service.h"
#include "board/upnp.h"

namespace qm7 {
namespace {

using namespace step;

void reportUnknownType(Link&) {
    std::printf("board_ipUpEventTableDriverAccess: unknown ifCfgParam[0].connType(%u)\n",
                wanType());
}

constexpr Step board_ipUp_unknown[] = {
    LogDebugInfo,
    reportUnknownType,
};

constexpr Step board_ipUp_pppoe[] = {
    logServerMac,       LogDebugInfo,       clearManualHangup, disarmPppoeDemand,
    setSessionProperty, addIpInterface,     bindPppoeSession,  startNapt,
    armPppoeIdleHangUp, markPppoeConnected, setWanMtu,
};

constexpr Step board_ipUp_dhcp[] = {
    LogDebugInfo,
    addIpInterface,
    routeAllToGateway,
    startNapt,
};

constexpr Step board_ipUp_unnumberedPppoe[] = {
    logServerMac,
    LogDebugInfo,
    clearManualHangup,
    setSessionProperty,
    moveLanBlockToLinkAddress,
    bindPppoeSession,
    armPppoeIdleHangUp,
    startLanBlockNapt,
    routeLanBlock,
    markPppoeConnected,
    setSessionMtu,
};

constexpr Step board_ipUp_multiplePppoe[] = {
    logSessionUnits,   logServerMac,       showSessionAsWan,    LogDebugInfo,
    clearManualHangup, announceSession,    routeSessionTraffic, markPppoeConnected,
    disarmPppoeDemand, armPppoeIdleHangUp, setSessionMtu,       applyFirewallForLanBlock,
};

constexpr Step board_ipUp_pptp[] = {
    LogDebugInfo, markTunnelConnected, addIpInterface, bindTunnel, startNapt, armTunnelIdleHangUp,
};

constexpr Step board_ipUp_l2tp[] = {
    LogDebugInfo, markTunnelConnected, routeAllToWan,       addL2tpIpInterface,
    bindTunnel,   startNapt,           armTunnelIdleHangUp,
};

constexpr Step board_ipUp_dhcpL2tp[] = {
    LogDebugInfo,       buildTunnelOnLease, markTunnelConnected, routeAllToWan,
    addL2tpIpInterface, bindTunnel,         startNapt,           armTunnelIdleHangUp,
};

constexpr Step board_ipUp_3g[] = {
    LogDebugInfo,         moveAddressIntoSegment, addIpInterface,
    addSegmentNeighbours, routeAllToNeighbour,    startNapt,
    logModemUp,
};

// These run after the lists above, even after one that ended early.
constexpr Step wanTables[] = {
    forgetLastLink, applyVirtualServers, applyDmz,       applyUdpLimit,
    markWanUp,      applyDosChecks,      addProtocolNat,
};

constexpr Step sessionTables[] = {
    forgetLastLink, applyGateways,  applyVirtualServers, applyDmz,
    applyFirewall,  applyDosChecks, markWanUp,           addProtocolNat,
};

constexpr Step board_ipDown_pppoe[] = {
    markWanDown,       markPppoeDisconnected, LogDebugInfo,     stopNapt,    resetSessionProperty,
    removeIpInterface, forgetWanAddresses,    disarmIdleHangUp, redialPppoe, removeProtocolNat,
};

constexpr Step board_ipDown_dhcp[] = {
    markWanDown,       LogDebugInfo,       stopNapt,          removeGatewayRoute,
    removeIpInterface, forgetWanAddresses, removeProtocolNat,
};

constexpr Step board_ipDown_unnumberedPppoe[] = {
    markWanDown,          markPppoeDisconnected, LogDebugInfo,      stopNapt,
    resetSessionProperty, withdrawLanBlock,      restoreLanAlias,   forgetWanAddresses,
    disarmIdleHangUp,     redialPppoe,           removeProtocolNat,
};

constexpr Step board_ipDown_multiplePppoe[] = {
    markWanDown,      markPppoeDisconnected, logSessionAddresses, withdrawSession,
    disarmIdleHangUp, redialPppoe,           removeProtocolNat,
};

constexpr Step board_ipDown_pptp[] = {
    markWanDown,       markPptpDisconnecting, LogDebugInfo,          resetTunnel,
    lowerPppInterface, forgetWanAddresses,    forgetSecondDnsServer, stopNapt,
    removeIpInterface, disarmIdleHangUp,      redialTunnel,          removeProtocolNat,
};

constexpr Step board_ipDown_l2tp[] = {
    markL2tpDown,      markWanDown,       LogDebugInfo,      resetTunnel,
    stopNapt,          removeIpInterface, lowerPppInterface, forgetWanAddresses,
    forgetL2tpDaemons, disarmIdleHangUp,  redialTunnel,      removeProtocolNat,
};

constexpr Step board_ipDown_dhcpL2tp[] = {
    endIfOnlyLeaseWent,   markL2tpDown,      markWanDown,
    LogDebugInfo,         resetTunnel,       stopNapt,
    removeLeaseTransport, removeIpInterface, removeNetworkInterface,
    clearKernelAddress,   lowerPppInterface, forgetWanAddresses,
    forgetL2tpDaemons,    disarmIdleHangUp,  redialTunnel,
    removeProtocolNat,
};

// No redial: that is priority's job.
constexpr Step board_ipDown_3g[] = {
    markWanDown,        LogDebugInfo,          stopNapt,          removeModemIpInterface,
    forgetWanAddresses, forgetSecondDnsServer, removeProtocolNat,
};

struct LinkEvents {
    const char* title;
    const char* upLog;
    Steps up, tables;
    const char* downLog;
    Steps down;
};

// By ConnType. A static WAN has no link events, and shares its row with the unknown types.
// clang-format off
constexpr LinkEvents eventsByType[] = {
    {nullptr,            "unkownup",   board_ipUp_unknown,         {},
                         "unkowndown", {}},
    {"pppoe",            "pppoeup",    board_ipUp_pppoe,           wanTables,
                         "pppoedown",  board_ipDown_pppoe},
    {"dhcpc",            "dhcpup",     board_ipUp_dhcp,            wanTables,
                         "dhcpdown",   board_ipDown_dhcp},
    {"unnumbered pppoe", "unnumup",    board_ipUp_unnumberedPppoe, wanTables,
                         "unnumdown",  board_ipDown_unnumberedPppoe},
    {"multiple pppoe",   "pppoeup",    board_ipUp_multiplePppoe,   sessionTables,
                         "pppoedown",  board_ipDown_multiplePppoe},
    {"pptp",             "pptpup",     board_ipUp_pptp,            wanTables,
                         "pptpdown",   board_ipDown_pptp},
    {"l2tp",             "l2tpup",     board_ipUp_l2tp,            wanTables,
                         "l2tpdown",   board_ipDown_l2tp},
    {"DHCP + L2TP",      "dhcpl2tpup", board_ipUp_dhcpL2tp,        {},
                         "dhcpl2tpdown", board_ipDown_dhcpL2tp},
    {"3G",               "3gup",       board_ipUp_3g,              wanTables,
                         "unkowndown", board_ipDown_3g},
};
// clang-format on

const LinkEvents& currentEvents() {
    return eventsByType[wanType() < std::size(eventsByType) ? wanType() : CONNTYPE_STATIC];
}

std::optional<Link> beginEvent(const char* routine, const char* logName) {
    const auto session = eventSession();
    if (!session) return std::nullopt;

    const bool multiple = wanType() == CONNTYPE_MULTIPLE_PPPOE;
    Link link;
    link.logFile = concat("/var/", logName, multiple ? std::to_string(*session) : "", ".txt");
    link.session = *session;
    link.address = wanAddress(*session);
    link.mask = multiple ? link.pppoe().ipMask : wanSide().ipMask;
    link.log(concat(routine, " ...\n"));
    return link;
}

bool carriesOwnTraffic(const Link& link) {
    return wanType() != CONNTYPE_MULTIPLE_PPPOE || link.pppoe().defaultSession == 1;
}

}  // namespace

int board_ipUpEventTableDriverAccess() {
    const LinkEvents& events = currentEvents();
    auto link = beginEvent(__func__, events.upLog);
    if (!link) return 1;
    if (events.title) link->log(concat("connType: ", events.title, "\n"));

    runSteps(events.up, *link);
    runSteps(events.tables, *link);
    acl_tableDriverAccess();

    if (carriesOwnTraffic(*link)) {
        // Once more when names can be resolved.
        time_refresh();
        runDNSProxy();
        time_refresh();
    }
    dhcps_start();
    ddns_start();
    upnp_start();
    return 0;
}

int board_ipDownEventTableDriverAccess() {
    const LinkEvents& events = currentEvents();
    auto link = beginEvent(__func__, events.downLog);
    if (!link) return 1;

    rememberWanAddress(link->session);
    if (const auto earlyResult = runSteps(events.down, *link)) return *earlyResult;

    upnp_stop();
    const BvssCfgParam& parental = pRomeCfgParam->bvssCfgParam;
    if (parental.bvss_enable != 0 || parental.pc_enable != 0) restart_bvss_daemon(false);
    return 0;
}

}  // namespace qm7
