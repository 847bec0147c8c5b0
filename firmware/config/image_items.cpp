// The type under which each field is stored, in the order of the image. Stored images rely on
// these numbers: a new field takes a new one, and none is ever reused.
#include "config/image_items.h"

#include "config/record.h"

namespace qm7::image {
namespace {

// The innermost element of nested arrays: a session's rows follow the previous session's.
template <typename T>
struct RowOf {
    using Type = T;
};
template <typename T, size_t N>
struct RowOf<std::array<T, N>> : RowOf<T> {};

template <typename T>
constexpr Form formOf = Form::Plain;
template <size_t N>
constexpr Form formOf<Text<N>> = Form::Text;

template <typename Field, typename Entry>
constexpr Node node(uint16_t type, size_t offset, std::span<const Node> children = {}) {
    constexpr size_t fieldSize = sizeof(Field);
    constexpr uint8_t count = fieldSize / sizeof(Entry);
    return {.type = type,
            .offset = static_cast<uint16_t>(offset),
            .size = sizeof(Entry),
            .count = count,
            .stored = count,
            .form = formOf<Entry>,
            .children = children};
}

#define TYPE_OF(Row, field) decltype(std::declval<Row>().field)
// A field stored as one item.
#define ITEM(type, Row, field) \
    node<TYPE_OF(Row, field), TYPE_OF(Row, field)>(type, offsetof(Row, field))
// An array stored as one item for each entry.
#define LIST(type, Row, field) \
    node<TYPE_OF(Row, field), TYPE_OF(Row, field)::value_type>(type, offsetof(Row, field))
// A structure, or an array of them, with items of its own.
#define ROWS(Row, field, items) \
    node<TYPE_OF(Row, field), RowOf<TYPE_OF(Row, field)>::Type>(0, offsetof(Row, field), items)

constexpr Node vlanItems[] = {
    ITEM(101, VlanCfgParam, vid),         ITEM(102, VlanCfgParam, memberPort),
    ITEM(103, VlanCfgParam, enablePorts), ITEM(104, VlanCfgParam, mtu),
    ITEM(105, VlanCfgParam, valid),       ITEM(106, VlanCfgParam, gmac),
    ITEM(200, VlanCfgParam, field_end),
};

constexpr Node ifItems[] = {
    ITEM(301, IfCfgParam, if_unit),        ITEM(302, IfCfgParam, ipAddr),
    ITEM(303, IfCfgParam, ipMask),         ITEM(304, IfCfgParam, gwAddr),
    ITEM(305, IfCfgParam, dnsPrimaryAddr), ITEM(306, IfCfgParam, dnsSecondaryAddr),
    ITEM(307, IfCfgParam, flags),          ITEM(308, IfCfgParam, valid),
    ITEM(309, IfCfgParam, connType),       ITEM(310, IfCfgParam, mac),
    ITEM(390, IfCfgParam, field_end),
};

constexpr Node routeItems[] = {
    ITEM(501, RouteCfgParam, if_unit), ITEM(502, RouteCfgParam, ipAddr),
    ITEM(503, RouteCfgParam, ipMask),  ITEM(504, RouteCfgParam, ipGateway),
    ITEM(505, RouteCfgParam, valid),   ITEM(590, RouteCfgParam, field_end),
};

constexpr Node arpItems[] = {
    ITEM(701, ArpCfgParam, if_unit), ITEM(702, ArpCfgParam, ipAddr),
    ITEM(703, ArpCfgParam, port),    ITEM(704, ArpCfgParam, valid),
    ITEM(705, ArpCfgParam, mac),     ITEM(790, ArpCfgParam, field_end),
};

constexpr Node natItems[] = {
    ITEM(901, NatCfgParam, enable),        ITEM(902, NatCfgParam, hwaccel),
    ITEM(903, NatCfgParam, ipsecPassthru), ITEM(904, NatCfgParam, pptpPassthru),
    ITEM(905, NatCfgParam, l2tpPassthru),  ITEM(906, NatCfgParam, mac_filter),
    ITEM(990, NatCfgParam, field_end),
};

constexpr Node pppoeItems[] = {
    ITEM(1101, PppoeCfgParam, enable),
    ITEM(1102, PppoeCfgParam, defaultSession),
    ITEM(1103, PppoeCfgParam, unnumbered),
    ITEM(1104, PppoeCfgParam, autoReconnect),
    ITEM(1105, PppoeCfgParam, demand),
    ITEM(1106, PppoeCfgParam, dialState),
    ITEM(1107, PppoeCfgParam, sessionId),
    ITEM(1108, PppoeCfgParam, silentTimeout),
    ITEM(1109, PppoeCfgParam, ipAddr),
    ITEM(1110, PppoeCfgParam, ipMask),
    ITEM(1111, PppoeCfgParam, gwAddr),
    ITEM(1112, PppoeCfgParam, dnsAddr),
    ITEM(1113, PppoeCfgParam, localHostIp),
    ITEM(1114, PppoeCfgParam, username),
    ITEM(1115, PppoeCfgParam, password),
    ITEM(1116, PppoeCfgParam, acName),
    ITEM(1117, PppoeCfgParam, serviceName),
    LIST(1118, PppoeCfgParam, destnet),
    ITEM(1119, PppoeCfgParam, destnetType),
    ITEM(1120, PppoeCfgParam, unnumberedIpAddr),
    ITEM(1121, PppoeCfgParam, unnumberedIpMask),
    ITEM(1122, PppoeCfgParam, svrMac),
    ITEM(1123, PppoeCfgParam, pppx),
    ITEM(1124, PppoeCfgParam, unnumberedNapt),
    ITEM(1125, PppoeCfgParam, whichPppObjId),
    ITEM(1126, PppoeCfgParam, manualHangup),
    ITEM(1127, PppoeCfgParam, mtu),
    ITEM(1128, PppoeCfgParam, lanType),
    ITEM(1190, PppoeCfgParam, field_end),
};

constexpr Node dhcpsItems[] = {
    ITEM(1301, DhcpsCfgParam, enable),
    ITEM(1302, DhcpsCfgParam, startIp),
    ITEM(1303, DhcpsCfgParam, endIp),
    ITEM(1304, DhcpsCfgParam, domain_name),
    ITEM(1305, DhcpsCfgParam, dhcp_lease),
    ITEM(1306, DhcpsCfgParam, manualIp),
    LIST(1307, DhcpsCfgParam, hardwareAddr).storedFirst(2),
    ITEM(1308, DhcpsCfgParam, ConnType),
    ITEM(1309, DhcpsCfgParam, username_2g).as(Form::WholeSlot),
    ITEM(1310, DhcpsCfgParam, password_2g).as(Form::WholeSlot),
    ITEM(1311, DhcpsCfgParam, server_2g).as(Form::WholeSlot),
    ITEM(1312, DhcpsCfgParam, dial_number_2g).as(Form::WholeSlot),
    ITEM(1313, DhcpsCfgParam, language_type),
    ITEM(1390, DhcpsCfgParam, field_end),
};

constexpr Node pppItems[] = {
    ITEM(8100, PppCfgParam, username).as(Form::BareText),
    ITEM(8101, PppCfgParam, password).as(Form::BareText),
    ITEM(8102, PppCfgParam, server).as(Form::BareText),
    ITEM(8103, PppCfgParam, dial_number).as(Form::BareText),
    ITEM(8104, PppCfgParam, lang_sel).storedFirst(0),
    ITEM(8150, PppCfgParam, field_end),
};

constexpr Node dhcpcItems[] = {
    ITEM(1501, DhcpcCfgParam, cmacValid),
    ITEM(1502, DhcpcCfgParam, cloneMac),
    ITEM(1503, DhcpcCfgParam, host_name),
    ITEM(1590, DhcpcCfgParam, field_end),
};

constexpr Node dnsItems[] = {
    ITEM(1701, DnsCfgParam, enable),
    ITEM(1702, DnsCfgParam, primary),
    ITEM(1703, DnsCfgParam, secondary),
    ITEM(1790, DnsCfgParam, field_end),
};

constexpr Node mgmtItems[] = {
    ITEM(1901, MgmtCfgParam, name),
    ITEM(1902, MgmtCfgParam, password),
    ITEM(1903, MgmtCfgParam, valid),
    ITEM(1904, MgmtCfgParam, remoteMgmtEnable),
    ITEM(1905, MgmtCfgParam, remoteMgmtIp),
    ITEM(1906, MgmtCfgParam, remoteMgmtMask),
    ITEM(1907, MgmtCfgParam, remoteMgmtPort),
    ITEM(1908, MgmtCfgParam, remoteIcmpEnable),
    ITEM(1909, MgmtCfgParam, multicastEnable),
    ITEM(1990, MgmtCfgParam, field_end),
};

constexpr Node aclGlobalItems[] = {
    ITEM(2101, AclGlobalCfgParam, policy),
    ITEM(2102, AclGlobalCfgParam, lanPermit),
    ITEM(2190, AclGlobalCfgParam, field_end),
};

constexpr Node aclItems[] = {
    ITEM(2301, AclCfgParam, ip),           ITEM(2302, AclCfgParam, port),
    ITEM(2303, AclCfgParam, enable),       ITEM(2304, AclCfgParam, direction),
    ITEM(2305, AclCfgParam, type),         ITEM(2306, AclCfgParam, rsv),
    ITEM(2307, AclCfgParam, name),         ITEM(2308, AclCfgParam, src_end_ip),
    ITEM(2309, AclCfgParam, dst_start_ip), ITEM(2310, AclCfgParam, dst_end_ip),
    ITEM(2311, AclCfgParam, end_port),     ITEM(2312, AclCfgParam, allow),
    ITEM(2313, AclCfgParam, src_iface),    ITEM(2314, AclCfgParam, dst_iface),
    ITEM(2315, AclCfgParam, apptime),      ITEM(2316, AclCfgParam, start_day),
    ITEM(2317, AclCfgParam, end_day),      ITEM(2318, AclCfgParam, start_time),
    ITEM(2319, AclCfgParam, end_time),     ITEM(2320, AclCfgParam, filter),
    ITEM(2390, AclCfgParam, field_end),
};

constexpr Node serverpItems[] = {
    ITEM(2501, ServerpCfgParam, name),         ITEM(2502, ServerpCfgParam, ip),
    ITEM(2503, ServerpCfgParam, wanPortStart), ITEM(2504, ServerpCfgParam, wanPortFinish),
    ITEM(2505, ServerpCfgParam, portStart),    ITEM(2506, ServerpCfgParam, protocol),
    ITEM(2507, ServerpCfgParam, enable),       ITEM(2508, ServerpCfgParam, apptime),
    ITEM(2509, ServerpCfgParam, start_day),    ITEM(2510, ServerpCfgParam, end_day),
    ITEM(2511, ServerpCfgParam, start_time),   ITEM(2512, ServerpCfgParam, end_time),
    ITEM(2590, ServerpCfgParam, field_end),
};

constexpr Node specialapItems[] = {
    ITEM(2701, SpecialapCfgParam, name).as(Form::WholeSlot),
    ITEM(2702, SpecialapCfgParam, inType),
    ITEM(2703, SpecialapCfgParam, inRange),
    ITEM(2704, SpecialapCfgParam, outType),
    ITEM(2705, SpecialapCfgParam, outStart),
    ITEM(2706, SpecialapCfgParam, outFinish),
    ITEM(2704, SpecialapCfgParam, outType),  // Stored images hold it twice.
    ITEM(2707, SpecialapCfgParam, enable),
    ITEM(2790, SpecialapCfgParam, field_end),
};

constexpr Node dmzItems[] = {
    ITEM(2901, DmzCfgParam, enable),
    ITEM(2902, DmzCfgParam, dmzIp),
    ITEM(2990, DmzCfgParam, field_end),
};

constexpr Node logItems[] = {
    ITEM(3101, LogCfgParam, module),
    ITEM(3190, LogCfgParam, field_end),
};

constexpr Node upnpItems[] = {
    ITEM(3300, UpnpCfgParam, enable),
    ITEM(3350, UpnpCfgParam, field_end),
};

constexpr Node ddnsItems[] = {
    ITEM(3501, DdnsCfgParam, enable),    ITEM(3502, DdnsCfgParam, username),
    ITEM(3503, DdnsCfgParam, password),  ITEM(3504, DdnsCfgParam, Rhostname),
    ITEM(3505, DdnsCfgParam, ddns_type), ITEM(3590, DdnsCfgParam, field_end),
};

constexpr Node tbldrvItems[] = {
    ITEM(3701, TbldrvCfgParam, naptAutoAdd),
    ITEM(3702, TbldrvCfgParam, naptAutoDelete),
    ITEM(3703, TbldrvCfgParam, naptIcmpTimeout),
    ITEM(3704, TbldrvCfgParam, naptUdpTimeout),
    ITEM(3705, TbldrvCfgParam, naptTcpLongTimeout),
    ITEM(3706, TbldrvCfgParam, naptTcpMediumTimeout),
    ITEM(3707, TbldrvCfgParam, naptTcpFastTimeout),
    ITEM(3790, TbldrvCfgParam, field_end),
};

constexpr Node urlfilterItems[] = {
    ITEM(3901, UrlfilterCfgParam, enable),    ITEM(3902, UrlfilterCfgParam, string),
    ITEM(3903, UrlfilterCfgParam, ip_start),  ITEM(3904, UrlfilterCfgParam, ip_end),
    ITEM(3990, UrlfilterCfgParam, field_end),
};

constexpr Node macfilterItems[] = {
    ITEM(4101, MacfilterCfgParam, allow),
    ITEM(4102, MacfilterCfgParam, name),
    ITEM(4103, MacfilterCfgParam, mac),
    ITEM(4190, MacfilterCfgParam, field_end),
};

constexpr Node generalScheduleItems[] = {
    ITEM(4355, PcSchedule, pc_start_day), ITEM(4357, PcSchedule, pc_start_time),
    ITEM(4356, PcSchedule, pc_end_day),   ITEM(4358, PcSchedule, pc_end_time),
    ITEM(4359, PcSchedule, apptime),      ITEM(4400, PcSchedule, field_end),
};

constexpr Node generalPolicyItems[] = {
    ITEM(4351, PcPolicy, general_control),
    ITEM(4352, PcPolicy, pc_cat),
    ITEM(4353, PcPolicy, schedule_cnt),
    ROWS(PcPolicy, schedule, generalScheduleItems).countedBy(offsetof(PcPolicy, schedule_cnt)),
    ITEM(4354, PcPolicy, field_end),
};

constexpr Node userScheduleItems[] = {
    ITEM(4605, PcSchedule, pc_start_day), ITEM(4607, PcSchedule, pc_start_time),
    ITEM(4606, PcSchedule, pc_end_day),   ITEM(4608, PcSchedule, pc_end_time),
    ITEM(4609, PcSchedule, apptime),      ITEM(4790, PcSchedule, field_end),
};

constexpr Node userPolicyItems[] = {
    ITEM(4601, PcPolicy, general_control),
    ITEM(4602, PcPolicy, pc_cat),
    ITEM(4603, PcPolicy, schedule_cnt),
    ROWS(PcPolicy, schedule, userScheduleItems).countedBy(offsetof(PcPolicy, schedule_cnt)),
    ITEM(4604, PcPolicy, field_end),
};

constexpr Node pcUserItems[] = {
    ITEM(4561, PcUser, user_name), ITEM(4562, PcUser, user_pass),
    ITEM(4563, PcUser, status),    ROWS(PcUser, user_control, userPolicyItems),
    ITEM(4590, PcUser, field_end),
};

constexpr Node bvssItems[] = {
    ITEM(4301, BvssCfgParam, bvss_enable),
    ITEM(4302, BvssCfgParam, show_web_time),
    ITEM(4303, BvssCfgParam, auto_update),
    ITEM(4304, BvssCfgParam, check_update_time),
    ITEM(4306, BvssCfgParam, pc_enable),
    ITEM(4307, BvssCfgParam, pc_control),
    ITEM(4308, BvssCfgParam, parent_pass),
    ROWS(BvssCfgParam, general, generalPolicyItems),
    ITEM(4501, BvssCfgParam, pc_user_cnt),
    ITEM(4502, BvssCfgParam, user_idle_timeout),
    ROWS(BvssCfgParam, pc_user, pcUserItems).countedBy(offsetof(BvssCfgParam, pc_user_cnt)),
    ITEM(4550, BvssCfgParam, field_end),
};

constexpr Node bvssCInfoItems[] = {
    ITEM(4791, BvssCInfoCfgParam, mac),
    ITEM(4793, BvssCInfoCfgParam, report),
    ITEM(4794, BvssCInfoCfgParam, filter),
    ITEM(4795, BvssCInfoCfgParam, field_end),
};

constexpr Node dosItems[] = {
    ITEM(4901, DosCfgParam, enable),
    ITEM(4902, DosCfgParam, enableItem),
    ITEM(4903, DosCfgParam, ignoreLanSideCheck),
    ITEM(4904, DosCfgParam, syn),
    ITEM(4905, DosCfgParam, fin),
    ITEM(4906, DosCfgParam, udp),
    ITEM(4907, DosCfgParam, icmp),
    ITEM(4908, DosCfgParam, perSrc_syn),
    ITEM(4909, DosCfgParam, perSrc_fin),
    ITEM(4910, DosCfgParam, perSrc_udp),
    ITEM(4911, DosCfgParam, perSrc_icmp),
    ITEM(4912, DosCfgParam, sipblock_enable),
    ITEM(4913, DosCfgParam, sipblock_PrisonTime),
    ITEM(4914, DosCfgParam, portScan_level),
    ITEM(4990, DosCfgParam, field_end),
};

constexpr Node naptItems[] = {
    ITEM(5101, NaptCfgParam, weakNaptEnable),
    ITEM(5102, NaptCfgParam, looseUdpEnable),
    ITEM(5103, NaptCfgParam, tcpStaticPortMappingEnable),
    ITEM(5104, NaptCfgParam, udpStaticPortMappingEnable),
    ITEM(5190, NaptCfgParam, field_end),
};

constexpr Node timeItems[] = {
    ITEM(5301, TimeCfgParam, time_type),
    ITEM(5302, TimeCfgParam, timeZoneIndex),
    ITEM(5303, TimeCfgParam, timeZone).as(Form::WholeSlot),
    ITEM(5304, TimeCfgParam, ntpServer1),
    ITEM(5305, TimeCfgParam, ntpServer2),
    ITEM(5306, TimeCfgParam, ntpServer3),
    ITEM(5307, TimeCfgParam, months),
    ITEM(5308, TimeCfgParam, days),
    ITEM(5309, TimeCfgParam, hours),
    ITEM(5310, TimeCfgParam, minutes),
    ITEM(5311, TimeCfgParam, years),
    ITEM(5312, TimeCfgParam, daylight),
    ITEM(5313, TimeCfgParam, daylight_start_m),
    ITEM(5314, TimeCfgParam, daylight_start_d),
    ITEM(5315, TimeCfgParam, daylight_end_m),
    ITEM(5316, TimeCfgParam, daylight_end_d),
    ITEM(5390, TimeCfgParam, field_end),
};

constexpr Node algItems[] = {
    ITEM(5501, AlgCfgParam, algList),
    ITEM(5502, AlgCfgParam, localIp),
    ITEM(5590, AlgCfgParam, field_end),
};

constexpr Node radiusItems[] = {
    ITEM(5739, RadiusServer, ip),
    ITEM(5740, RadiusServer, port),
    ITEM(5741, RadiusServer, secret),
    ITEM(5742, RadiusServer, field_end),
};

constexpr Node wlanItems[] = {
    ITEM(5701, WlanCfgParam, aliasName),
    ITEM(5702, WlanCfgParam, ssid),
    ITEM(5703, WlanCfgParam, enable),
    ITEM(5704, WlanCfgParam, ap_mode),
    ITEM(5705, WlanCfgParam, channel),
    ITEM(5706, WlanCfgParam, dataRateMode),
    ITEM(5707, WlanCfgParam, rsv),
    ITEM(5708, WlanCfgParam, dataRate),
    ITEM(5709, WlanCfgParam, frag),
    ITEM(5710, WlanCfgParam, rts),
    ITEM(5711, WlanCfgParam, beacon),
    ITEM(5712, WlanCfgParam, preambleType),
    ITEM(5713, WlanCfgParam, broadcastSSID),
    ITEM(5714, WlanCfgParam, txPower),
    ITEM(5715, WlanCfgParam, iapp),
    ITEM(5716, WlanCfgParam, cryptType),
    ITEM(5717, WlanCfgParam, authType),
    ITEM(5718, WlanCfgParam, authRadiusPort),
    ITEM(5719, WlanCfgParam, authRadiusIp),
    ITEM(5720, WlanCfgParam, authRadiusPasswd),
    LIST(5721, WlanCfgParam, acMacList),
    LIST(5722, WlanCfgParam, acComment),
    LIST(5723, WlanCfgParam, wdsMacList),
    LIST(5724, WlanCfgParam, wdsComment),
    ITEM(5725, WlanCfgParam, acEnable),
    ITEM(5726, WlanCfgParam, wdsEnable),
    ITEM(5727, WlanCfgParam, rsv2),
    ITEM(5728, WlanCfgParam, key),
    ITEM(5729, WlanCfgParam, auto_channel),
    ITEM(5730, WlanCfgParam, wep_type),
    ITEM(5731, WlanCfgParam, wep_key_type),
    ITEM(5732, WlanCfgParam, wep_key_len),
    ITEM(5733, WlanCfgParam, wep_def_key),
    LIST(5734, WlanCfgParam, key64),
    LIST(5735, WlanCfgParam, key128),
    ITEM(5736, WlanCfgParam, passphrase),
    ITEM(5737, WlanCfgParam, turbo),
    ITEM(5738, WlanCfgParam, dtim),
    ROWS(WlanCfgParam, rad_srv, radiusItems),
    ITEM(6000, WlanCfgParam, field_end),
};

constexpr Node udpblockItems[] = {
    ITEM(6101, UdpblockCfgParam, enable),
    ITEM(6102, UdpblockCfgParam, size),
    ITEM(6190, UdpblockCfgParam, field_end),
};

constexpr Node routingItems[] = {
    ITEM(6301, RoutingCfgParam, route),     ITEM(6302, RoutingCfgParam, mask),
    ITEM(6303, RoutingCfgParam, gateway),   ITEM(6304, RoutingCfgParam, interface),
    ITEM(6390, RoutingCfgParam, field_end),
};

constexpr Node pptpItems[] = {
    ITEM(6501, TunnelCfgParam, ipAddr),        ITEM(6502, TunnelCfgParam, ipMask),
    ITEM(6503, TunnelCfgParam, svAddr),        ITEM(6504, TunnelCfgParam, username),
    ITEM(6505, TunnelCfgParam, password),      ITEM(6506, TunnelCfgParam, mtu),
    ITEM(6507, TunnelCfgParam, manualHangup),  ITEM(6508, TunnelCfgParam, autoReconnect),
    ITEM(6509, TunnelCfgParam, demand),        ITEM(6510, TunnelCfgParam, dialState),
    ITEM(6511, TunnelCfgParam, silentTimeout), ITEM(6590, TunnelCfgParam, field_end),
};

constexpr Node l2tpItems[] = {
    ITEM(6701, TunnelCfgParam, ipAddr),        ITEM(6702, TunnelCfgParam, ipMask),
    ITEM(6703, TunnelCfgParam, svAddr),        ITEM(6704, TunnelCfgParam, username),
    ITEM(6705, TunnelCfgParam, password),      ITEM(6706, TunnelCfgParam, mtu),
    ITEM(6707, TunnelCfgParam, manualHangup),  ITEM(6708, TunnelCfgParam, autoReconnect),
    ITEM(6709, TunnelCfgParam, demand),        ITEM(6710, TunnelCfgParam, dialState),
    ITEM(6711, TunnelCfgParam, silentTimeout), ITEM(6790, TunnelCfgParam, field_end),
};

// An item goes out under the first type that names its offset, so 6904 and 6905 are only ever read.
constexpr Node qosItems[] = {
    ITEM(6901, QosCfgParam, qosType),
    ITEM(6902, QosCfgParam, un.policy_based.portNumber).inRows(0, qosPolicyRows),
    ITEM(6903, QosCfgParam, un.policy_based.isHigh).inRows(0, qosPolicyRows),
    ITEM(6904, QosCfgParam, un.port_based.port).inRows(qosPolicyRows, qosPortRows),
    ITEM(6905, QosCfgParam, un.port_based.isHigh).inRows(qosPolicyRows, qosPortRows),
    ITEM(6906, QosCfgParam, un.port_based.enableFlowCtrl).inRows(qosPolicyRows, qosPortRows),
    ITEM(6907, QosCfgParam, un.port_based.inRL).inRows(qosPolicyRows, qosPortRows),
    ITEM(6908, QosCfgParam, un.port_based.outRL).inRows(qosPolicyRows, qosPortRows),
    ITEM(6990, QosCfgParam, field_end),
};

constexpr Node rateLimitEntryItems[] = {
    ITEM(7102, RateLimitEntry, enable),      ITEM(7103, RateLimitEntry, ip),
    ITEM(7104, RateLimitEntry, ipMask),      ITEM(7105, RateLimitEntry, s_port),
    ITEM(7106, RateLimitEntry, e_port),      ITEM(7107, RateLimitEntry, protoType),
    ITEM(7108, RateLimitEntry, isByteCount), ITEM(7109, RateLimitEntry, rate),
    ITEM(7110, RateLimitEntry, rateUnit),    ITEM(7111, RateLimitEntry, maxRate),
    ITEM(7112, RateLimitEntry, maxRateUnit), ITEM(7113, RateLimitEntry, isDropLog),
    ITEM(7114, RateLimitEntry, isSrcIp),     ITEM(7190, RateLimitEntry, field_end),
};

constexpr Node rateLimitItems[] = {
    ITEM(7101, RateLimitCfgParam, enable),
    ROWS(RateLimitCfgParam, entry, rateLimitEntryItems),
    ITEM(7300, RateLimitCfgParam, field_end),
};

constexpr Node ratioQosEntryItems[] = {
    ITEM(7506, RatioQosEntry, enable),    ITEM(7507, RatioQosEntry, isSrc),
    ITEM(7508, RatioQosEntry, ip),        ITEM(7509, RatioQosEntry, ipMask),
    ITEM(7510, RatioQosEntry, protoType), ITEM(7511, RatioQosEntry, s_port),
    ITEM(7512, RatioQosEntry, e_port),    ITEM(7513, RatioQosEntry, isHigh),
    ITEM(7514, RatioQosEntry, ratio),     ITEM(7590, RatioQosEntry, field_end),
};

constexpr Node ratioQosItems[] = {
    ITEM(7501, RatioQosCfgParam, enable),
    ITEM(7502, RatioQosCfgParam, upInfo.maxRate),
    ITEM(7503, RatioQosCfgParam, upInfo.maxRateUnit),
    ITEM(7504, RatioQosCfgParam, upInfo.remainingRatio_h),
    ITEM(7505, RatioQosCfgParam, upInfo.remainingRatio_l),
    ROWS(RatioQosCfgParam, entry, ratioQosEntryItems),
    ITEM(7700, RatioQosCfgParam, field_end),
};

constexpr Node pbnatItems[] = {
    ITEM(7901, PbnatCfgParam, protocol),
    ITEM(7902, PbnatCfgParam, enabled),
    ITEM(7903, PbnatCfgParam, IntIp),
    ITEM(7990, PbnatCfgParam, field_end),
};

constexpr Node recordItems[] = {
    ROWS(RomeCfgParam, vlanCfgParam, vlanItems),
    ROWS(RomeCfgParam, ifCfgParam, ifItems),
    ROWS(RomeCfgParam, routeCfgParam, routeItems),
    ROWS(RomeCfgParam, arpCfgParam, arpItems),
    ROWS(RomeCfgParam, natCfgParam, natItems),
    ROWS(RomeCfgParam, pppoeCfgParam, pppoeItems),
    ROWS(RomeCfgParam, dhcpsCfgParam, dhcpsItems),
    ROWS(RomeCfgParam, pppCfgParam, pppItems),
    ROWS(RomeCfgParam, dhcpcCfgParam, dhcpcItems),
    ROWS(RomeCfgParam, dnsCfgParam, dnsItems),
    ROWS(RomeCfgParam, mgmtCfgParam, mgmtItems),
    ROWS(RomeCfgParam, aclGlobalCfgParam, aclGlobalItems),
    ROWS(RomeCfgParam, aclCfgParam, aclItems),
    ROWS(RomeCfgParam, serverpCfgParam, serverpItems),
    ROWS(RomeCfgParam, specialapCfgParam, specialapItems),
    ROWS(RomeCfgParam, dmzCfgParam, dmzItems),
    ROWS(RomeCfgParam, logCfgParam, logItems),
    ROWS(RomeCfgParam, upnpCfgParam, upnpItems),
    ROWS(RomeCfgParam, ddnsCfgParam, ddnsItems),
    ROWS(RomeCfgParam, tbldrvCfgParam, tbldrvItems),
    ROWS(RomeCfgParam, urlfilterCfgParam, urlfilterItems),
    ROWS(RomeCfgParam, macfilterCfgParam, macfilterItems),
    ROWS(RomeCfgParam, bvssCfgParam, bvssItems),
    ROWS(RomeCfgParam, bvssCInfoCfgParam, bvssCInfoItems),
    ROWS(RomeCfgParam, dosCfgParam, dosItems),
    ROWS(RomeCfgParam, naptCfgParam, naptItems),
    ROWS(RomeCfgParam, timeCfgParam, timeItems),
    ROWS(RomeCfgParam, algCfgParam, algItems),
    ROWS(RomeCfgParam, wlanCfgParam, wlanItems),
    ROWS(RomeCfgParam, udpblockCfgParam, udpblockItems),
    ROWS(RomeCfgParam, routingCfgParam, routingItems),
    ROWS(RomeCfgParam, pptpCfgParam, pptpItems),
    ROWS(RomeCfgParam, l2tpCfgParam, l2tpItems),
    ROWS(RomeCfgParam, qosCfgParam, qosItems),
    ROWS(RomeCfgParam, rateLimitCfgParam, rateLimitItems),
    ROWS(RomeCfgParam, ratioQosCfgParam, ratioQosItems),
    ROWS(RomeCfgParam, pbnatCfgParam, pbnatItems),
    ITEM(lastItemType, RomeCfgParam, tabid),
};

}  // namespace

constinit const Node recordNode = node<RomeCfgParam, RomeCfgParam>(0, 0, recordItems);

}  // namespace qm7::image
