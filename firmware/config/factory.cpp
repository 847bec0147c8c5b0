#include "config/factory.h"

namespace qm7 {
namespace {

constexpr Ipv4 factoryDns{9, 9, 9, 9};
constexpr Ipv4 classCMask = factoryLanMask;
constexpr std::string_view factoryDialNumber = "#777";
constexpr uint16_t radiusPort = 1812;

constexpr TunnelCfgParam factoryTunnel{.ipAddr = {192, 168, 0, 100},
                                       .ipMask = classCMask,
                                       .svAddr = {192, 168, 0, 2},
                                       .mtu = 1452,
                                       .autoReconnect = 1};

PppoeCfgParam factoryPppoeSession(uint8_t network) {
    return {.enable = 1,
            .autoReconnect = 1,
            .ipAddr = {172, network, 1, 254},
            .ipMask = classCMask,
            .gwAddr = {172, network, 1, 250},
            .dnsAddr = factoryDns,
            .localHostIp = {192, 168, 1, 1},
            .unnumberedIpMask = {255, 255, 255, 254},
            .pppx = noPppUnit,
            .mtu = 1492};
}

ServerpCfgParam server(std::string_view name, uint16_t port, PortProtocol protocol) {
    ServerpCfgParam row{
        .wanPortStart = port, .wanPortFinish = port, .portStart = port, .protocol = protocol};
    row.name = name;
    return row;
}

SpecialapCfgParam application(std::string_view name, PortProtocol inType, std::string_view inRange,
                              PortProtocol outType, uint16_t trigger) {
    SpecialapCfgParam row{
        .inType = inType, .outType = outType, .outStart = trigger, .outFinish = trigger};
    row.name = name;
    row.inRange = inRange;
    return row;
}

void vlanCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.vlanCfgParam = {{
        {.vid = 8,
         .memberPort = 0x10,
         .enablePorts = 0x10,
         .mtu = 1480,
         .valid = 1,
         .gmac = {0x00, 0x00, 0xDA, 0x11, 0x22, 0x58}},
        {.vid = 9,
         .memberPort = 0x2F,
         .enablePorts = 0x2F,
         .mtu = 1480,
         .valid = 1,
         .gmac = {0x00, 0x00, 0xDA, 0x11, 0x22, 0x68}},
    }};
}

void ifCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.ifCfgParam = {{
        {.if_unit = 0, .valid = 1, .connType = CONNTYPE_3G},
        {.if_unit = 1,
         .ipAddr = factoryLanAddress,
         .ipMask = classCMask,
         .gwAddr = factoryLanAddress,
         .dnsPrimaryAddr = factoryDns,
         .dnsSecondaryAddr = factoryDns,
         .valid = 1},
    }};
}

void routeCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.routeCfgParam = {};
}

void arpCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.arpCfgParam = {};
}

void natCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.natCfgParam = {.enable = 1, .hwaccel = 1, .ipsecPassthru = 1, .pptpPassthru = 1};
}

void pppoeCfgFactoryDefaultFunction(RomeCfgParam& record) {
    auto& sessions = record.pppoeCfgParam;
    sessions = {factoryPppoeSession(21), factoryPppoeSession(22)};
    sessions[0].defaultSession = 1;
    sessions[0].unnumberedNapt = 1;
    sessions[1].demand = 1;
}

void dhcpsCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.dhcpsCfgParam = {.enable = 1, .startIp = 100, .endIp = 199, .dhcp_lease = 86400};
    record.dhcpsCfgParam.dial_number_2g = factoryDialNumber;
}

void pppCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.pppCfgParam = {};
    record.pppCfgParam.dial_number = factoryDialNumber;
}

void dhcpcCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.dhcpcCfgParam = {};
}

void dnsCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.dnsCfgParam = {.enable = 1, .primary = factoryDns};
}

void mgmtCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.mgmtCfgParam = {
        {{.valid = 1, .remoteMgmtPort = 8080, .remoteIcmpEnable = 1, .multicastEnable = 1}}};
    record.mgmtCfgParam[adminRow].name = "admin";
    record.mgmtCfgParam[userRow].name = "user";
}

void aclGlobalCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.aclGlobalCfgParam = {.lanPermit = 1};
}

void aclCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.aclCfgParam = {};
}

void serverpCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.serverpCfgParam.fill({
        server("Virtual Server FTP", 21, PROTOCOL_TCP),
        server("Virtual Server HTTP", 80, PROTOCOL_TCP),
        server("Virtual Server HTTPS", 443, PROTOCOL_TCP),
        server("Virtual Server DNS", 53, PROTOCOL_UDP),
        server("Virtual Server SMTP", 25, PROTOCOL_TCP),
        server("Virtual Server POP3", 110, PROTOCOL_TCP),
        server("Virtual Server Telnet", 23, PROTOCOL_TCP),
        server("IPSec", 500, PROTOCOL_UDP),
        server("PPTP", 1723, PROTOCOL_TCP),
        server("NetMeeting", 1720, PROTOCOL_TCP),
    });
}

void specialapCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.specialapCfgParam.fill({
        application("Online Games", PROTOCOL_BOTH, "6112", PROTOCOL_BOTH, 6112),
        application("Dialpad", PROTOCOL_BOTH, "51200-51210", PROTOCOL_BOTH, 7175),
        application("ICU II", PROTOCOL_BOTH, "2000-2085", PROTOCOL_BOTH, 2019),
        application("MSN Gaming Zone", PROTOCOL_TCP, "28800-29000", PROTOCOL_TCP, 6667),
        application("PC-to-Phone", PROTOCOL_TCP, "12120-12122", PROTOCOL_TCP, 12053),
        application("Quick Time 4", PROTOCOL_UDP, "6970-6999", PROTOCOL_TCP, 554),
    });
}

void dmzCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.dmzCfgParam = {};
}

void logCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.logCfgParam = {};
}

void upnpCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.upnpCfgParam = {.enable = 1};
}

void ddnsCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.ddnsCfgParam = {};
}

void tbldrvCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.tbldrvCfgParam = {.naptAutoAdd = 1,
                             .naptAutoDelete = 1,
                             .naptIcmpTimeout = 60,
                             .naptUdpTimeout = 300,
                             .naptTcpLongTimeout = 3600,
                             .naptTcpMediumTimeout = 900,
                             .naptTcpFastTimeout = 20};
}

void urlfilterCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.urlfilterCfgParam = {};
}

void macfilterCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.macfilterCfgParam = {};
}

void bvssCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.bvssCfgParam = {.show_web_time = 2, .check_update_time = 2, .user_idle_timeout = 3600};
}

void bvssCInfoCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.bvssCInfoCfgParam = {};
}

void dosCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.dosCfgParam.fill({.syn = 50,
                             .fin = 50,
                             .udp = 50,
                             .icmp = 50,
                             .perSrc_syn = 30,
                             .perSrc_fin = 30,
                             .perSrc_udp = 30,
                             .perSrc_icmp = 30,
                             .sipblock_PrisonTime = 120});
}

void naptCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.naptCfgParam = {};
}

void timeCfgFactoryDefaultFunction(RomeCfgParam& record) {
    TimeCfgParam& time = record.timeCfgParam;
    time = {.timeZoneIndex = 5, .months = 1, .days = 1, .years = 2004};
    time.timeZone = "-08:00";
    time.ntpServer1 = time.ntpServer2 = "pool.ntp.org";
    time.ntpServer3 = "time.nist.gov";
}

void algCfgFactoryDefaultFunction(RomeCfgParam& record) {
    constexpr uint32_t h323 = 0x10;
    record.algCfgParam.fill({.algList = ~h323});
}

void wlanCfgFactoryDefaultFunction(RomeCfgParam& record) {
    auto& [first, second] = record.wlanCfgParam;
    first = {.enable = 1,
             .channel = 6,
             .frag = 2346,
             .rts = 2346,
             .beacon = 100,
             .txPower = 19,
             .iapp = 1,
             .authRadiusPort = radiusPort,
             .auto_channel = 1,
             .wep_key_len = WEP_KEY_64,
             .dtim = 3};
    first.aliasName = "WLAN1";
    first.ssid = "QM7";
    first.rad_srv.fill({.port = radiusPort});

    second = first;
    second.aliasName = "WLAN2";
    second.ssid = "Kestrin AP2";
    second.enable = 0;
    second.channel = 1;
    second.auto_channel = 0;
    second.rts = 2347;
    second.txPower = 4;
}

void udpblockCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.udpblockCfgParam.fill({.size = 30});
}

void routingCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.routingCfgParam.fill({.mask = hostMask});
}

void pptpCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.pptpCfgParam = factoryTunnel;
}

void l2tpCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.l2tpCfgParam = factoryTunnel;
}

void qosCfgFactoryDefaultFunction(RomeCfgParam& record) {
    constexpr uint16_t services[qosPolicyRows] = {20, 80, 23, 25, 110};
    QosCfgParam* row = record.qosCfgParam.data();
    for (uint16_t service : services) {
        *row++ = {.qosType = qosPolicyBased, .un = {.policy_based = {.portNumber = service}}};
    }
    for (uint16_t port = 0; port < uint16_t{qosPortRows}; ++port) {
        *row++ = {.qosType = qosPortBased, .un = {.port_based = {.port = port}}};
    }
}

void rateLimitCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.rateLimitCfgParam = {};
    record.rateLimitCfgParam.entry.fill({.ipMask = classCMask, .e_port = 65535});
}

void ratioQoSCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.ratioQosCfgParam = {
        .upInfo = {.maxRate = 100, .remainingRatio_h = 100, .remainingRatio_l = 100}};
    record.ratioQosCfgParam.entry.fill({.ipMask = hostMask, .e_port = 65535});
}

void pbnatCfgFactoryDefaultFunction(RomeCfgParam& record) {
    record.pbnatCfgParam = {};
}

// By TabId, which counts from 1.
constexpr std::array<void (*)(RomeCfgParam&), tabIdLimit> cfgFactoryDefaultFunctionTable = {
    nullptr,
    vlanCfgFactoryDefaultFunction,
    ifCfgFactoryDefaultFunction,
    routeCfgFactoryDefaultFunction,
    arpCfgFactoryDefaultFunction,
    natCfgFactoryDefaultFunction,
    pppoeCfgFactoryDefaultFunction,
    dhcpsCfgFactoryDefaultFunction,
    pppCfgFactoryDefaultFunction,
    dhcpcCfgFactoryDefaultFunction,
    dnsCfgFactoryDefaultFunction,
    mgmtCfgFactoryDefaultFunction,
    aclGlobalCfgFactoryDefaultFunction,
    aclCfgFactoryDefaultFunction,
    serverpCfgFactoryDefaultFunction,
    specialapCfgFactoryDefaultFunction,
    dmzCfgFactoryDefaultFunction,
    logCfgFactoryDefaultFunction,
    upnpCfgFactoryDefaultFunction,
    ddnsCfgFactoryDefaultFunction,
    tbldrvCfgFactoryDefaultFunction,
    urlfilterCfgFactoryDefaultFunction,
    macfilterCfgFactoryDefaultFunction,
    bvssCfgFactoryDefaultFunction,
    bvssCInfoCfgFactoryDefaultFunction,
    dosCfgFactoryDefaultFunction,
    naptCfgFactoryDefaultFunction,
    timeCfgFactoryDefaultFunction,
    algCfgFactoryDefaultFunction,
    wlanCfgFactoryDefaultFunction,
    udpblockCfgFactoryDefaultFunction,
    routingCfgFactoryDefaultFunction,
    pptpCfgFactoryDefaultFunction,
    l2tpCfgFactoryDefaultFunction,
    qosCfgFactoryDefaultFunction,
    rateLimitCfgFactoryDefaultFunction,
    ratioQoSCfgFactoryDefaultFunction,
    pbnatCfgFactoryDefaultFunction,
};
static_assert(std::ranges::count(cfgFactoryDefaultFunctionTable, nullptr) == 1,
              "every sub-record needs its factory values");

}  // namespace

void setFactoryValues(RomeCfgParam& record) {
    for (uint32_t tabid = 1; tabid < tabIdLimit; ++tabid)
        cfgFactoryDefaultFunctionTable[tabid](record);
    record.reserved = {};
    record.tabid = 0;
}

}  // namespace qm7
