// The sub-records that describe interfaces, WAN links, LAN services and the accounts.
// `field_end` closes a row; it is always zero, and the flash image counts rows by it.
#pragma once

#include <array>

#include "base/address.h"
#include "base/endian.h"
#include "base/strings.h"
#include "base/text.h"

namespace qm7 {

enum ConnType : uint32_t {
    CONNTYPE_STATIC,
    CONNTYPE_PPPOE,
    CONNTYPE_DHCPC,
    CONNTYPE_UNNUMBERED_PPPOE,
    CONNTYPE_MULTIPLE_PPPOE,
    CONNTYPE_PPTP,
    CONNTYPE_L2TP,
    CONNTYPE_DHCP_L2TP,
    CONNTYPE_3G,
};

enum DialState : uint8_t {
    DIALSTATE_DISCONNECTED,
    DIALSTATE_DIAL_ON_DEMAND,
    DIALSTATE_CONNECTING,
    DIALSTATE_CONNECTED,
    DIALSTATE_DISCONNECTING,
    DIALSTATE_WAIT_DHCP,  // DHCP+L2TP, until the lease has come.
};

// Rows of vlanCfgParam and ifCfgParam.
inline constexpr size_t wanRow = 0;
inline constexpr size_t lanRow = 1;
// Rows of mgmtCfgParam.
inline constexpr size_t adminRow = 0;
inline constexpr size_t userRow = 1;

struct VlanCfgParam {
    Be32 vid;
    Be32 memberPort, enablePorts;  // Bit masks of switch ports.
    Be32 mtu, valid;
    Mac gmac;
    Padding<2> padding;
    Be32 field_end;
};

struct IfCfgParam {
    Be32 if_unit;
    Ipv4 ipAddr, ipMask, gwAddr, dnsPrimaryAddr, dnsSecondaryAddr;
    Be32 flags, valid;
    Be<ConnType> connType;  // The WAN row only.
    Mac mac;
    Padding<2> padding;
    Be32 field_end;
};

// Only stored; the routes in force are those of RoutingCfgParam.
struct RouteCfgParam {
    Be32 if_unit;
    Ipv4 ipAddr, ipMask, ipGateway;
    Be32 valid, field_end;
};

// Only stored.
struct ArpCfgParam {
    Be32 if_unit;
    Ipv4 ipAddr;
    Be32 port, valid;
    Mac mac;
    Padding<2> padding;
    Be32 field_end;
};

struct NatCfgParam {
    uint8_t enable, hwaccel, ipsecPassthru, pptpPassthru, l2tpPassthru, mac_filter;
    Padding<2> padding;
    Be32 field_end;
};

enum class DestnetType : uint8_t { None, AddressRange, Domain, TcpPorts, UdpPorts };

inline constexpr uint8_t noPppUnit = 255;

struct PppoeCfgParam {
    uint8_t enable, defaultSession, unnumbered, autoReconnect, demand;
    DialState dialState;
    Be16 sessionId;
    Be32 silentTimeout;  // Idle seconds before hang-up; 0 for never.
    Ipv4 ipAddr, ipMask, gwAddr, dnsAddr, localHostIp;
    Text<32> username, password, acName, serviceName;
    std::array<Text<32>, 4> destnet;
    std::array<DestnetType, 4> destnetType;
    Ipv4 unnumberedIpAddr, unnumberedIpMask;
    Mac svrMac;
    uint8_t pppx;  // PPP unit of the running link, or noPppUnit.
    uint8_t unnumberedNapt;
    uint8_t whichPppObjId;  // Row 0 only: the session that the link tables work on.
    uint8_t manualHangup;
    Be16 mtu;
    Be32 lanType;  // 1: the session's public block lies on the LAN.
    Be32 field_end;
};

// The DHCP server, and behind it the 2G account and the language of the pages.
struct DhcpsCfgParam {
    uint8_t enable;
    uint8_t startIp, endIp;  // Last octets of the pool.
    Text<33> domain_name;
    Be32 dhcp_lease;  // Seconds.
    Padding<4> reserved;
    std::array<Ipv4, 8> manualIp;     // Fixed leases; 0 is a free slot.
    std::array<Mac, 8> hardwareAddr;  // Only the first two reach the flash.
    uint8_t ConnType;                 // The 2G page's selector, not a qm7::ConnType.
    Text<32> username_2g, password_2g;
    Text<16> server_2g, dial_number_2g;
    uint8_t language_type;
    Padding<2> padding;
    Be32 field_end;
};

// The languages of the pages, by number: English (the factory language), French, Portuguese and
// Spanish. A number beyond them would show the pages in whatever the bytes behind the texts hold.
inline constexpr uint8_t pageLanguages = 4, factoryLanguage = 0;
inline constexpr bool isPageLanguage(uint8_t language) {
    return language < pageLanguages;
}

// The 3G account.
struct PppCfgParam {
    Text<32> username, password;
    Text<16> server, dial_number;
    Be32 lang_sel;  // Does not reach the flash.
    Be32 field_end;
};

struct DhcpcCfgParam {
    Be32 cmacValid;
    Mac cloneMac;
    Text<62> host_name;
    Be32 field_end;
};

struct DnsCfgParam {
    Be32 enable;
    Ipv4 primary, secondary;
    Be32 field_end;
};

struct MgmtCfgParam {
    Text<16> name, password;
    Be32 valid;
    // The rest counts in the administrator's row only.
    uint8_t remoteMgmtEnable;
    Padding<3> padding;
    Ipv4 remoteMgmtIp, remoteMgmtMask;
    Be16 remoteMgmtPort;
    uint8_t remoteIcmpEnable, multicastEnable;
    Be32 field_end;
};

// What MgmtCfgParam::name may hold for its owner to log in: Basic authentication ends the name at
// the first colon, and a browser sends no control character.
inline bool isLoginName(std::string_view name) {
    return !name.empty() && !contains(name, ":") && !hasControlCharacter(name);
}

struct LogCfgParam {
    Be32 module;  // Bit mask of the log types switched on.
    Be32 field_end;
};

struct UpnpCfgParam {
    Be32 enable, field_end;
};

struct DdnsCfgParam {
    Be32 enable;
    Text<32> username, password;
    Text<64> Rhostname;
    uint8_t ddns_type;
    Padding<3> padding;
    Be32 field_end;
};

struct TimeCfgParam {
    uint8_t time_type;  // 0: NTP; else the date below.
    Padding<3> padding;
    Be32 timeZoneIndex;  // In the time page's list.
    Text<16> timeZone;   // "-08:00", counted east of UTC.
    Text<32> ntpServer1, ntpServer2, ntpServer3;
    Be16 months, days, hours, minutes, years, daylight;
    uint8_t daylight_start_m, daylight_start_d, daylight_end_m, daylight_end_d;
    Be32 field_end;
};

struct RoutingCfgParam {
    Ipv4 route, mask, gateway;  // Route 0 is a free row.
    uint8_t interface;          // 1 LAN, 2 WAN.
    Padding<3> padding;
    Be32 field_end;
};

// The PPTP link and the L2TP link.
struct TunnelCfgParam {
    Ipv4 ipAddr, ipMask, svAddr;
    Text<32> username, password;
    Be32 mtu;
    uint8_t manualHangup, autoReconnect, demand;
    DialState dialState;
    Be32 silentTimeout, field_end;
};

}  // namespace qm7
