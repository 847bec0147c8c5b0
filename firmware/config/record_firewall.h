// The sub-records that decide what passes the switch, and how fast.
#pragma once

#include <array>

#include "base/address.h"
#include "base/endian.h"
#include "base/text.h"

namespace qm7 {

struct AclGlobalCfgParam {
    uint8_t policy;  // 1: drop by default; 0 and 2: permit.
    uint8_t lanPermit;
    Padding<2> padding;
    Be32 field_end;
};

enum AclType : uint8_t { ACLTYPE_TCP, ACLTYPE_UDP, ACLTYPE_IP, ACLTYPE_ICMP, ACLTYPE_ALL };
// What AclCfgParam::allow holds: despite its name, 0 allows.
enum AclVerdict : uint8_t { ACL_ALLOW, ACL_DENY };

// A firewall rule. Days count from Sunday, times are minutes of the day.
struct AclCfgParam {
    Ipv4 ip;    // First source address.
    Be16 port;  // First destination port, 0 for any; the ICMP type in an ICMP row.
    uint8_t enable, direction;
    uint8_t type;  // AclType
    std::array<uint8_t, 3> rsv;
    Text<33> name;
    Ipv4 src_end_ip, dst_start_ip, dst_end_ip;
    Padding<1> padding;
    Be16 end_port;
    uint8_t allow;                 // AclVerdict
    uint8_t src_iface, dst_iface;  // 0 LAN, else WAN.
    uint8_t apptime;               // 0: always; else only in the window below.
    uint8_t start_day, end_day;
    Be16 start_time, end_time;
    uint8_t filter;
    Padding<1> padding2;
    Be32 field_end;
};

// The protocols of virtual servers and special applications.
enum PortProtocol : uint8_t { PROTOCOL_TCP, PROTOCOL_UDP, PROTOCOL_BOTH };

// A virtual server, scheduled like a firewall rule.
struct ServerpCfgParam {
    Text<33> name;
    Ipv4 ip;
    Padding<1> padding;
    Be16 wanPortStart, wanPortFinish, portStart;
    uint8_t protocol;  // PortProtocol
    uint8_t enable, apptime, start_day, end_day;
    Padding<1> padding2;
    Be16 start_time, end_time;
    Padding<2> padding3;
    Be32 field_end;
};

// A special application: outgoing trigger ports that open incoming ports.
struct SpecialapCfgParam {
    Text<16> name;
    Be32 inType;       // PortProtocol
    Text<80> inRange;  // Ports and first-last ranges, separated by commas.
    Be32 outType;      // PortProtocol
    Be16 outStart, outFinish;
    uint8_t enable;
    Padding<3> padding;
    Be32 field_end;
};

struct DmzCfgParam {
    Be32 enable;
    Ipv4 dmzIp;
    Be32 field_end;
};

struct TbldrvCfgParam {
    uint8_t naptAutoAdd, naptAutoDelete;
    Be16 naptIcmpTimeout, naptUdpTimeout;
    Be16 naptTcpLongTimeout, naptTcpMediumTimeout, naptTcpFastTimeout;
    Be32 field_end;
};

struct UrlfilterCfgParam {
    Be32 enable;
    Text<32> string;
    Ipv4 ip_start, ip_end;
    Be32 field_end;
};

struct MacfilterCfgParam {
    Be32 allow;  // 1: the address may pass; 0: it is dropped.
    Text<80> name;
    Mac mac;
    Padding<2> padding;
    Be32 field_end;
};

struct DosCfgParam {
    Be32 enable;
    Be32 enableItem;  // Bit mask of the checks.
    uint8_t ignoreLanSideCheck;
    Padding<1> padding;
    Be16 syn, fin, udp, icmp;  // Packets per second.
    Be16 perSrc_syn, perSrc_fin, perSrc_udp, perSrc_icmp;
    Be16 sipblock_enable, sipblock_PrisonTime, portScan_level;
    Be32 field_end;
};

struct NaptCfgParam {
    uint8_t weakNaptEnable, looseUdpEnable, tcpStaticPortMappingEnable, udpStaticPortMappingEnable;
    Be32 field_end;
};

// Application-level gateways: bit n of algList switches the one that serves localIp[n].
struct AlgCfgParam {
    Be32 algList;
    std::array<Ipv4, 32> localIp;
    Be32 field_end;
};

struct UdpblockCfgParam {
    Be32 enable;
    Be32 size;  // Thousands of bytes.
    Be32 field_end;
};

// The first qosPolicyRows rows are policy-based, the others port-based.
inline constexpr size_t qosPolicyRows = 8;
inline constexpr size_t qosPortRows = 5;
inline constexpr uint32_t qosPortBased = 1, qosPolicyBased = 2, qosSwitchedOn = 4;

struct QosCfgParam {
    struct PolicyBased {
        Be16 portNumber, isHigh;
        Padding<8> padding;
    };
    struct PortBased {
        Be16 port;
        uint8_t isHigh, enableFlowCtrl;
        Be32 inRL, outRL;
    };

    Be32 qosType;  // The first row of each kind also carries qosSwitchedOn.
    union {
        PolicyBased policy_based;
        PortBased port_based;
    } un;
    Be32 field_end;
};

struct RateLimitEntry {
    uint8_t enable;
    Padding<3> padding;
    Ipv4 ip, ipMask;
    Be16 s_port, e_port;
    uint8_t protoType;  // 0 TCP, 1 UDP, 2 any IP.
    uint8_t isByteCount;
    Padding<2> padding2;
    Be32 rate;
    uint8_t rateUnit;  // 0 kbit/s, else Mbit/s.
    Padding<3> padding3;
    Be32 maxRate;
    uint8_t maxRateUnit, isDropLog, isSrcIp;
    Padding<1> padding4;
    Be32 field_end;
};

struct RateLimitCfgParam {
    Be32 enable;
    std::array<RateLimitEntry, 16> entry;  // Eight for the LAN, then eight for the WAN.
    Be32 field_end;
};

struct RatioQosEntry {
    uint8_t enable, isSrc;
    Padding<2> padding;
    Ipv4 ip, ipMask;
    uint8_t protoType;  // 0 TCP, 1 UDP, else any IP.
    Padding<1> padding2;
    Be16 s_port, e_port;
    uint8_t isHigh;
    uint8_t ratio;  // Percent.
    Be32 field_end;
};

struct RatioQosCfgParam {
    uint8_t enable;
    Padding<3> padding;
    struct UpInfo {
        Be32 maxRate;
        uint8_t maxRateUnit;  // 0 Mbit/s, else kbit/s: the reverse of a rate limit's.
        uint8_t remainingRatio_h, remainingRatio_l;
        Padding<1> padding;
    } upInfo;
    std::array<RatioQosEntry, 10> entry;
    Be32 field_end;
};

// Protocol-based NAT: an IP protocol handed to one LAN host.
struct PbnatCfgParam {
    uint8_t protocol, enabled;
    Padding<2> padding;
    Ipv4 IntIp;
    Be32 field_end;
};

}  // namespace qm7
