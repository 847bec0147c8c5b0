#include "webs/pages/setup/wired_wan.h"

#include <tuple>

#include "board/staged.h"
#include "webs/model/live_settings.h"
#include "webs/model/web_model.h"
#include "webs/pages/form_checks.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/setup.h"

namespace qm7 {
namespace {

constexpr uint32_t secondsPerMinute = 60;

constexpr auto dhcpRows =
    joinRows(std::array{row::constant("connType", "2"), row::constant("otherType", "0"),
                        row::text("host", cfg.host, VF_SAVE),
                        row::s8("use_mac", cfg.use_mac, VF_SAVE | VF_CHECKBOX), row::input("dns1"),
                        row::input("dns2"), row::input("mtu")},
             row::macBytes(temp_wan_mac, VF_SAVE));

void stageDhcpClient() {
    ramDhcpcCfgParam.host_name = cfg.host;
    ramDhcpcCfgParam.cmacValid = cfg.use_mac;
    ramDhcpcCfgParam.cloneMac = temp_wan_mac;
    pRomeCfgParam->dhcpcCfgParam = ramDhcpcCfgParam;
}

void stageStaticAddresses() {
    ramWanCfgParam.ipAddr = cfg.wan_ip;
    ramWanCfgParam.ipMask = cfg.wan_mask;
    ramWanCfgParam.gwAddr = cfg.wan_gw;
    ramWanCfgParam.dnsPrimaryAddr = cfg.wan_dns1;
    ramWanCfgParam.dnsSecondaryAddr = cfg.wan_dns2;
}

void stagePppoe() {
    PppoeCfgParam& session = ramPppoeCfgParam[0];
    session.username = cfg.pppoe_name;
    session.password = cfg.pppoe_pass;
    session.serviceName = cfg.pppoe_service;
    session.silentTimeout = cfg.pppoe_idle * secondsPerMinute;
    session.demand = cfg.pppoe_demand;
    session.autoReconnect = cfg.pppoe_reconnect;
    session.mtu = cfg.pppoe_mtu;
    if (cfg.conn_type == CONNTYPE_UNNUMBERED_PPPOE) {
        session.unnumberedIpAddr = cfg.pppoe_unnum_ip;
        session.unnumberedIpMask = cfg.pppoe_unnum_mask;
    }
    pRomeCfgParam->pppoeCfgParam = ramPppoeCfgParam;
}

struct TunnelSettings {
    Text<32> name, password;
    Ipv4 address, mask, server;
    uint16_t mtu;
    uint8_t demand, reconnect;
    uint32_t idleMinutes;
};

void stageTunnel(const TunnelSettings& settings, TunnelCfgParam& staged, TunnelCfgParam& stored) {
    staged.username = settings.name;
    staged.password = settings.password;
    staged.ipAddr = settings.address;
    staged.ipMask = settings.mask;
    staged.svAddr = settings.server;
    staged.mtu = settings.mtu;
    staged.demand = settings.demand;
    staged.autoReconnect = settings.reconnect;
    staged.silentTimeout = settings.idleMinutes * secondsPerMinute;
    stored = staged;
}

const char* pageOf(uint8_t connType) {
    switch (connType) {
        case CONNTYPE_DHCPC: return "h_wan_dhcp.html";
        case CONNTYPE_STATIC: return "h_wan_fix.html";
        case CONNTYPE_PPPOE:
        case CONNTYPE_UNNUMBERED_PPPOE: return "h_wan_poe.html";
        case CONNTYPE_PPTP: return "h_wan_pptp.html";
        case CONNTYPE_L2TP: return "h_wan_l2tp.html";
        default: return "";
    }
}

void selectWiredWan(WebVar& request, ConnType type) {
    if (IsUserLevel(request) || refusedCutValue(request)) return;
    AutoSave(request);
    // The PPPoE form says itself whether its link is unnumbered.
    if (type != CONNTYPE_PPPOE || cfg.conn_type != CONNTYPE_UNNUMBERED_PPPOE) cfg.conn_type = type;
    stageWiredWan();
    if (save_wan_setting() != 0) return sendMessage(request, failedSaveMessage());
    SendRebootMsg(request, pageOf(type));
}

}  // namespace

constinit const VarTable h_wan_dhcp_html_vars = dhcpRows;

void stageWiredWan() {
    ramWanCfgParam.connType = static_cast<ConnType>(cfg.conn_type);
    switch (cfg.conn_type) {
        case CONNTYPE_DHCPC: return stageDhcpClient();
        case CONNTYPE_STATIC: return stageStaticAddresses();
        case CONNTYPE_PPPOE:
        case CONNTYPE_UNNUMBERED_PPPOE: return stagePppoe();
        case CONNTYPE_PPTP:
            return stageTunnel(
                {cfg.pptp_name, cfg.pptp_pass, cfg.pptp_ip, cfg.pptp_mask, cfg.pptp_server,
                 cfg.pptp_mtu, cfg.pptp_demand, cfg.pptp_reconnect, cfg.pptp_idle},
                ramPptpCfgParam, pRomeCfgParam->pptpCfgParam);
        case CONNTYPE_L2TP:
            return stageTunnel(
                {cfg.l2tp_name, cfg.l2tp_pass, cfg.l2tp_ip, cfg.l2tp_mask, cfg.l2tp_server,
                 cfg.l2tp_mtu, cfg.l2tp_demand, cfg.l2tp_reconnect, cfg.l2tp_idle},
                ramL2tpCfgParam, pRomeCfgParam->l2tpCfgParam);
        default: return;
    }
}

uint32_t save_wan_setting() {
    pRomeCfgParam->ifCfgParam[wanRow] = cfg.conn_type == CONNTYPE_STATIC
                                            ? ramWanCfgParam
                                            : IfCfgParam{.connType = ramWanCfgParam.connType};
    return saveLiveSettings();
}

void clearWanAddresses() {
    for (IfCfgParam* wan : {&pRomeCfgParam->ifCfgParam[wanRow], &ramWanCfgParam}) {
        wan->ipAddr = wan->ipMask = wan->gwAddr = wan->dnsPrimaryAddr = wan->dnsSecondaryAddr = {};
    }
}

std::string show_wan_page(const VarEntry&) {
    return pageOf(cfg.conn_type);
}

void h_wan_post(WebVar& request) {
    std::ignore = IsUserLevel(request);
}

void h_wan_dhcp_post(WebVar& request) {
    selectWiredWan(request, CONNTYPE_DHCPC);
}

void h_wan_fix_post(WebVar& request) {
    selectWiredWan(request, CONNTYPE_STATIC);
}

void h_wan_poe_post(WebVar& request) {
    selectWiredWan(request, CONNTYPE_PPPOE);
}

void h_wan_pptp_post(WebVar& request) {
    selectWiredWan(request, CONNTYPE_PPTP);
}

void h_wan_l2tp_post(WebVar& request) {
    selectWiredWan(request, CONNTYPE_L2TP);
}

}  // namespace qm7
