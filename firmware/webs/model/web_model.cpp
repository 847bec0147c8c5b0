#include "webs/model/web_model.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "board/staged.h"
#include "board/time_service.h"
#include "rtl8651/rtl8651.h"
#include "webs/lang/messages.h"

namespace qm7 {

WebModel cfg;
TunnelCfgParam ramPptpCfgParam, ramL2tpCfgParam;
Mac temp_lan_mac, temp_wan_mac;

namespace {

constexpr uint32_t secondsPerMinute = 60;

void loadManagement(const RomeCfgParam& record) {
    for (size_t row : {adminRow, userRow}) {
        cfg.account[row] = {record.mgmtCfgParam[row].name, record.mgmtCfgParam[row].password};
    }
    const MgmtCfgParam& management = record.mgmtCfgParam[adminRow];
    cfg.remote_enable = management.remoteMgmtEnable;
    cfg.remote_ip = management.remoteMgmtIp;
    cfg.remote_mask = management.remoteMgmtMask;
    cfg.remote_port = management.remoteMgmtPort;
    cfg.wan_ping = management.remoteIcmpEnable;
    cfg.multicast_pt = management.multicastEnable;
    cfg.log_module = record.logCfgParam[0].module;
}

void loadTime(const TimeCfgParam& time) {
    cfg.time_type = time.time_type;
    cfg.zone_index = time.timeZoneIndex;
    cfg.time_zone = time.timeZone;
    cfg.ntp = time.ntpServer1;
    cfg.mon = time.months;
    cfg.day = time.days;
    cfg.hour = time.hours;
    cfg.min = time.minutes;
    cfg.year = time.years;
    cfg.daylight = {uint8_t(time.daylight >> 8), uint8_t(time.daylight)};
    cfg.s_month = time.daylight_start_m;
    cfg.s_day = time.daylight_start_d;
    cfg.e_month = time.daylight_end_m;
    cfg.e_day = time.daylight_end_d;
}

void loadLan(const IfCfgParam& lan, const DhcpsCfgParam& server) {
    cfg.lan_ip = lan.ipAddr;
    cfg.lan_mask = lan.ipMask;
    cfg.dhcpsvr = server.enable;
    cfg.start_ip4 = server.startIp;
    cfg.end_ip4 = server.endIp;
    cfg.domain = server.domain_name;
    cfg.lease = server.dhcp_lease;
    for (size_t slot = 0; slot < cfg.reservations.size(); ++slot) {
        cfg.reservations[slot] = {server.manualIp[slot], server.hardwareAddr[slot]};
        if (!server.manualIp[slot].isZero()) ++cfg.static_num;
    }
}

void loadModemAccounts(const PppCfgParam& g3, const DhcpsCfgParam& g2) {
    cfg.g3_name = g3.username;
    cfg.g3_pass = g3.password;
    cfg.g3_server = g3.server;
    cfg.g3_dial = g3.dial_number;
    cfg.allow_2g = g2.ConnType;
    cfg.name_2g = g2.username_2g;
    cfg.pass_2g = g2.password_2g;
    cfg.server_2g = g2.server_2g;
    cfg.dial_2g = g2.dial_number_2g;
}

void loadWan(const IfCfgParam& wan, const DhcpcCfgParam& client) {
    cfg.conn_type = wan.connType;
    cfg.wan_ip = wan.ipAddr;
    cfg.wan_mask = wan.ipMask;
    cfg.wan_gw = wan.gwAddr;
    cfg.wan_dns1 = wan.dnsPrimaryAddr;
    cfg.wan_dns2 = wan.dnsSecondaryAddr;
    cfg.host = client.host_name;
    cfg.clone_mac = client.cloneMac;
    cfg.use_mac = client.cmacValid;
}

void readMacAddresses() {
    temp_lan_mac = {};
    rtl8651_getIntfMac(lanInterface, temp_lan_mac);
    temp_wan_mac = cfg.use_mac ? cfg.clone_mac : temp_lan_mac;
    if (!cfg.use_mac) rtl8651_getIntfMac(wanInterface, temp_wan_mac);
}

void loadPppoe(const PppoeCfgParam& session) {
    cfg.pppoe_name = session.username;
    cfg.pppoe_pass = session.password;
    cfg.pppoe_service = session.serviceName;
    cfg.pppoe_mtu = session.mtu;
    cfg.pppoe_idle = session.silentTimeout / secondsPerMinute;
    cfg.pppoe_demand = session.demand;
    cfg.pppoe_reconnect = session.autoReconnect;
    cfg.pppoe_unnum_ip = session.unnumberedIpAddr;
    cfg.pppoe_unnum_mask = session.unnumberedIpMask;
}

auto tunnelFields(const TunnelCfgParam& link) {
    return std::tuple(link.username, link.password, link.ipAddr, link.ipMask, link.svAddr,
                      link.mtu.value(), link.demand, link.autoReconnect,
                      link.silentTimeout / secondsPerMinute);
}

void loadTunnels(const RomeCfgParam& record) {
    ramPptpCfgParam = record.pptpCfgParam;
    ramL2tpCfgParam = record.l2tpCfgParam;
    std::tie(cfg.pptp_name, cfg.pptp_pass, cfg.pptp_ip, cfg.pptp_mask, cfg.pptp_server,
             cfg.pptp_mtu, cfg.pptp_demand, cfg.pptp_reconnect, cfg.pptp_idle) =
        tunnelFields(ramPptpCfgParam);
    std::tie(cfg.l2tp_name, cfg.l2tp_pass, cfg.l2tp_ip, cfg.l2tp_mask, cfg.l2tp_server,
             cfg.l2tp_mtu, cfg.l2tp_demand, cfg.l2tp_reconnect, cfg.l2tp_idle) =
        tunnelFields(ramL2tpCfgParam);
}

void loadServices(const RomeCfgParam& record) {
    cfg.ipsec_pt = record.natCfgParam.ipsecPassthru;
    cfg.pptp_pt = record.natCfgParam.pptpPassthru;
    cfg.dns_relay = record.dnsCfgParam.enable;
    cfg.upnp = record.upnpCfgParam.enable;
    const DdnsCfgParam& ddns = record.ddnsCfgParam;
    cfg.ddnsEnable = ddns.enable;
    cfg.ddns_server = ddns.ddns_type;
    cfg.ddns_host = ddns.Rhostname;
    cfg.ddns_user = ddns.username;
    cfg.ddns_pass = ddns.password;
}

bool hasBothEnds(const AclCfgParam& row) {
    return !(row.ip | row.src_end_ip).isZero() && !(row.dst_start_ip | row.dst_end_ip).isZero();
}

void loadRules(const RomeCfgParam& record) {
    using std::ranges::count_if;
    cfg.rule = record.aclCfgParam[0];
    cfg.rule_num = count_if(cfg.rule, hasBothEnds);
    cfg.vs = record.serverpCfgParam[0];
    cfg.vs_num = count_if(cfg.vs, [](const auto& row) { return row.wanPortStart != 0; });
    cfg.spa = record.specialapCfgParam[0];
    cfg.spa_num = count_if(cfg.spa, [](const auto& row) { return row.outStart != 0; });
    cfg.url = record.urlfilterCfgParam[0];
    cfg.url_num = count_if(cfg.url, [](const auto& row) { return !row.ip_start.isZero(); });
    cfg.mac = record.macfilterCfgParam[0];
    cfg.mac_num = count_if(cfg.mac, [](const auto& row) { return !row.mac.isZero(); });
    cfg.mac_filter = record.natCfgParam.mac_filter;
    cfg.dmzEnable = record.dmzCfgParam[0].enable;
    cfg.dmz_ip = record.dmzCfgParam[0].dmzIp;
}

void loadWireless(const WlanCfgParam& card) {
    cfg.wireless = {
        .ssid = card.ssid,
        .enable = card.enable,
        .channel = card.channel,
        .auto_channel = card.auto_channel,
        .ssid_bcast = card.broadcastSSID,
        .wep_type = card.wep_type,
        .wep_key_type = card.wep_key_type,
        .wep_key_len = card.wep_key_len,
        .wep_def_key = card.wep_def_key,
        .power_control = card.txPower,
        .key64 = card.key64,
        .key128 = card.key128,
        .beacon = card.beacon,
        .rts = card.rts,
        .fragmentation = card.frag,
        .dtim = card.dtim,
        .tx_rate = card.dataRate,
        .preamble = card.preambleType,
        .auth_type = card.authType,
        .mode_setting = card.dataRateMode,
        .wpapsk = card.passphrase,
        .turbo = card.turbo,
    };
    cfg.radius = card.rad_srv;
    std::printf("wireless data rate %u\n", cfg.wireless.tx_rate);
}

void forgetWanAddresses(IfCfgParam& wan) {
    wan.ipAddr = wan.ipMask = wan.gwAddr = wan.dnsPrimaryAddr = wan.dnsSecondaryAddr = {};
}

}  // namespace

void model_setup() {
    RomeCfgParam& record = *pRomeCfgParam;
    cfg = {};
    loadManagement(record);
    loadTime(record.timeCfgParam);
    time_start();
    loadLan(ramLanCfgParam, ramDhcpsCfgParam);
    loadModemAccounts(record.pppCfgParam, ramDhcpsCfgParam);
    loadWan(ramWanCfgParam, ramDhcpcCfgParam);
    readMacAddresses();
    loadPppoe(ramPppoeCfgParam[0]);
    loadTunnels(record);
    loadServices(record);
    loadRules(record);
    forgetWanAddresses(record.ifCfgParam[0]);
    loadWireless(record.wlanCfgParam[0]);
    cfg.bvss = record.bvssCfgParam;

    cfg.language = ramDhcpsCfgParam.language_type;
    std::printf("language type %d\n", cfg.language);
    choose_language(languageOf(cfg.language));
}

}  // namespace qm7
