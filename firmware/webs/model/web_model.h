// The web model: the working copy of the settings that the pages show and that forms are stored
// into. It is filled once, when the server starts; a handler copies what it changed back into the
// record. The staged copies of whole sub-records are in board/staged.h.
#pragma once

#include <array>
#include <cstdint>

#include "config/record.h"

namespace qm7 {

struct WebAccount {
    Text<16> name, password;
};

struct WirelessSettings {
    Text<33> ssid;
    uint8_t enable, channel, auto_channel, ssid_bcast;
    uint8_t wep_type, wep_key_type, wep_key_len, wep_def_key;
    uint8_t power_control;
    decltype(WlanCfgParam::key64) key64;
    decltype(WlanCfgParam::key128) key128;
    uint16_t beacon, rts, fragmentation, dtim, tx_rate;
    uint8_t preamble, auth_type, mode_setting;
    decltype(WlanCfgParam::passphrase) wpapsk;
    uint8_t turbo;
};

// A DHCP reservation as the DHCP page lists it.
struct Reservation {
    Ipv4 ip;
    Mac mac;
};

struct TrafficCounters {
    uint32_t txPackets, txBytes, rxPackets, rxBytes;
};

struct WebModel {
    // Accounts and management.
    std::array<WebAccount, 2> account;  // adminRow, userRow
    uint8_t remote_enable;
    Ipv4 remote_ip, remote_mask;
    uint16_t remote_port;
    uint8_t wan_ping;
    uint8_t language;   // See languageOf.
    uint32_t lang_sel;  // The choice on the separate language page.
    uint32_t log_module;

    // LAN and DHCP server.
    Ipv4 lan_ip, lan_mask;
    decltype(DhcpsCfgParam::domain_name) domain;
    uint8_t dns_relay, dhcpsvr, start_ip4, end_ip4;
    uint32_t lease;
    std::array<Reservation, 2> reservations;  // The first static_num are in use.
    uint32_t static_num;

    // WAN.
    uint8_t conn_type;
    decltype(DhcpcCfgParam::host_name) host;  // Also the realm of the login.
    uint8_t use_mac;
    Mac clone_mac;
    Ipv4 wan_ip, wan_mask, wan_gw, wan_dns1, wan_dns2;

    Text<32> g3_name, g3_pass;
    Text<16> g3_server, g3_dial;

    uint8_t allow_2g;
    Text<32> name_2g, pass_2g;
    Text<16> server_2g, dial_2g;

    // The idle times are minutes; the record counts seconds.
    Text<32> pppoe_name, pppoe_pass, pppoe_service;
    Ipv4 pppoe_unnum_ip, pppoe_unnum_mask;
    uint16_t pppoe_mtu;
    uint8_t pppoe_demand, pppoe_reconnect;
    uint32_t pppoe_idle;

    Text<32> pptp_name, pptp_pass;
    Ipv4 pptp_ip, pptp_mask, pptp_server;
    uint16_t pptp_mtu;
    uint8_t pptp_demand, pptp_reconnect;
    uint32_t pptp_idle;

    Text<32> l2tp_name, l2tp_pass;
    Ipv4 l2tp_ip, l2tp_mask, l2tp_server;
    uint16_t l2tp_mtu;
    uint8_t l2tp_demand, l2tp_reconnect;
    uint32_t l2tp_idle;

    // Time.
    uint8_t time_type;
    uint32_t zone_index;
    Text<16> time_zone;
    Text<32> ntp;
    uint16_t mon, day, hour, min, year;
    // The record's 16-bit switch. The time page edits its high byte, so "on" is 256.
    struct {
        uint8_t high, low;
    } daylight;
    uint8_t s_month, s_day, e_month, e_day;

    // Services.
    uint32_t upnp;
    uint8_t ipsec_pt, pptp_pt, multicast_pt;
    uint8_t ddnsEnable, ddns_server;
    decltype(DdnsCfgParam::Rhostname) ddns_host;
    Text<32> ddns_user, ddns_pass;

    // The rule tables of WAN session 0, as the record's own rows, and how many are in use.
    std::array<ServerpCfgParam, 20> vs;
    std::array<SpecialapCfgParam, 8> spa;
    std::array<AclCfgParam, 8> rule;
    std::array<UrlfilterCfgParam, 8> url;
    std::array<MacfilterCfgParam, 8> mac;
    uint32_t vs_num, spa_num, rule_num, url_num, mac_num;
    uint8_t mac_filter;
    uint32_t dmzEnable;
    Ipv4 dmz_ip;

    WirelessSettings wireless;
    std::array<RadiusServer, 2> radius;

    // The counters at their last reset.
    TrafficCounters wan_stats_base, wla_stats_base;

    BvssCfgParam bvss;
};

extern WebModel cfg;

// Staged like those of board/staged.h, but taken by model_setup.
extern TunnelCfgParam ramPptpCfgParam, ramL2tpCfgParam;

// As the switch reported them when the server started; the WAN's is the clone while one is in use.
extern Mac temp_lan_mac, temp_wan_mac;

// Fills the model, starts the time service and chooses the language. Clears the WAN's addresses in
// the record, which the next link-up fills again.
void model_setup();

}  // namespace qm7
