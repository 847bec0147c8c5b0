// The LAN page: the router's own address, the local domain and the DNS relay.
#include <cstdio>

#include "board/staged.h"
#include "config/lan_rules.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_checks.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/undo.h"

namespace qm7 {
namespace {

constexpr auto rows = withCommonRows(
    row::ipv4("ip", cfg.lan_ip, VF_SAVE), row::ipv4("mask", cfg.lan_mask, VF_SAVE),
    row::text("domain", cfg.domain, VF_SAVE),
    row::s8("dns_relay", cfg.dns_relay, VF_SAVE | VF_SWITCH),
    // What the page's script needs to tell whether the DHCP server fits a new LAN.
    row::s8("pool_on", cfg.dhcpsvr), row::byte("pool_start", cfg.start_ip4),
    row::byte("pool_end", cfg.end_ip4), row::list("static_dhcp_data", static_dhcp_data, VF_RAW));

bool subnetChanged(Ipv4 oldAddress) {
    return oldAddress.withLastOctet(0) != cfg.lan_ip.withLastOctet(0);
}

// The page that makes reservations fills in only their last octet.
DhcpsCfgParam withoutReservations(DhcpsCfgParam server) {
    for (size_t slot = 0; slot < cfg.reservations.size(); ++slot) {
        server.manualIp[slot] = {};
        server.hardwareAddr[slot] = {};
    }
    return server;
}

void dropReservationsOutside(Ipv4 oldAddress) {
    if (!subnetChanged(oldAddress)) return;
    pRomeCfgParam->dhcpsCfgParam = ramDhcpsCfgParam = withoutReservations(ramDhcpsCfgParam);
    std::puts("[WQN]: the LAN subnet has changed, its DHCP reservations are cleared");
}

// The DHCP server as the new LAN would start it.
Refusal checkDhcpServerAt(const IfCfgParam& lan, Ipv4 oldAddress) {
    const DhcpsCfgParam& server = pRomeCfgParam->dhcpsCfgParam;
    if (!checkDhcpServer(lan, subnetChanged(oldAddress) ? withoutReservations(server) : server)) {
        return std::nullopt;
    }
    return Msg::MoveDhcpFirst;
}

void store() {
    ramLanCfgParam.ipAddr = cfg.lan_ip;
    ramLanCfgParam.ipMask = cfg.lan_mask;
    pRomeCfgParam->ifCfgParam[lanRow] = ramLanCfgParam;
    pRomeCfgParam->dhcpsCfgParam.domain_name = ramDhcpsCfgParam.domain_name = cfg.domain;
    pRomeCfgParam->dnsCfgParam.enable = cfg.dns_relay;
}

}  // namespace

constinit const VarTable h_lan_html_vars = rows;

Refusal checkLanAddress(const IfCfgParam& lan) {
    switch (lanFault(lan)) {
        case LanFault::None: return std::nullopt;
        case LanFault::Address: return Msg::InvalidLanAddress;
        case LanFault::Mask: return Msg::InvalidLanMask;
    }
    return std::nullopt;
}

void h_lan_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    RomeCfgParam& record = *pRomeCfgParam;
    Undo undo(cfg, ramLanCfgParam, ramDhcpsCfgParam, record.ifCfgParam[lanRow],
              record.dhcpsCfgParam, record.dnsCfgParam.enable);
    const Ipv4 oldAddress = cfg.lan_ip;
    AutoSave(request);
    // What AutoSave could not read is 0.0.0.0 by now.
    const IfCfgParam posted{.ipAddr = cfg.lan_ip, .ipMask = cfg.lan_mask};
    Refusal refusal = checkLanAddress(posted);
    if (!refusal) refusal = checkDhcpServerAt(posted, oldAddress);
    if (refusal) return sendMessage(request, *refusal);
    undo.keep();
    store();
    dropReservationsOutside(oldAddress);
    saveAndRestart(request);
}

}  // namespace qm7
