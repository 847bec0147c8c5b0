// The records that switch commands pass by address. Start each from `{}`.
#pragma once

#include "base/address.h"
#include "base/endian.h"

namespace qm7 {

enum class RuleKind : uint8_t { Mac = 0, Ip = 1, Icmp = 2, Tcp = 4, Udp = 5 };
enum class RuleAction : uint8_t { Permit = 1, Drop = 2, ToCpu = 3, DropAndLog = 4 };

struct RulePorts {
    Be16 highest, lowest;
};
inline constexpr RulePorts anyPort{.highest = 0xFFFF, .lowest = 0};

// An access-control rule, or the flow of a rate limit or a QoS queue.
struct aclRuleRecord {
    // The Ext commands take a first and a last address; all others an address and its mask.
    struct Addresses {
        Ipv4 address, maskOrLast;
    };
    // The kind says which of these the record holds; all but MacMatch start alike.
    struct IpMatch {
        Addresses source, destination;
        Padding<28> rest;
    };
    struct IcmpMatch {
        Addresses source, destination;
        Padding<4> padding;
        uint8_t type, typeMask, code, codeMask;
        Padding<20> rest;
    };
    struct UdpMatch {
        Addresses source, destination;
        Padding<16> padding;
        RulePorts sourcePorts, destinationPorts;
        Padding<4> rest;
    };
    struct TcpMatch {
        Addresses source, destination;
        Padding<18> padding;
        RulePorts sourcePorts, destinationPorts;
        Padding<2> rest;
    };
    struct MacMatch {
        Padding<12> padding;
        Mac source, sourceMask;
        Padding<20> rest;
    };

    union {
        IpMatch ip;
        IcmpMatch icmp;
        UdpMatch udp;
        TcpMatch tcp;
        MacMatch mac;
    };
    uint8_t kindAndAction;
    Padding<7> padding;

    RuleKind kind() const { return static_cast<RuleKind>(kindAndAction >> 4); }
    RuleAction action() const { return static_cast<RuleAction>(kindAndAction & 0x0F); }
    void set(RuleKind kind, RuleAction action) {
        kindAndAction = static_cast<uint8_t>(uint8_t(kind) << 4 | uint8_t(action));
    }
    // After `set`. Only TCP and UDP rules have ports.
    void setPorts(RulePorts source, RulePorts destination) {
        if (kind() == RuleKind::Tcp) {
            tcp.sourcePorts = source;
            tcp.destinationPorts = destination;
        } else if (kind() == RuleKind::Udp) {
            udp.sourcePorts = source;
            udp.destinationPorts = destination;
        }
    }
};
static_assert(sizeof(aclRuleRecord) == 52);

struct qosPolicyRule {
    Be32 protocol;  // 2 TCP, 3 UDP.
    Padding<16> padding;
    std::array<Be16, 2> firstRange, secondRange;
    Padding<4> padding2;
};
static_assert(sizeof(qosPolicyRule) == 32);

// Traffic that makes the driver ask for a dial.
struct DemandRoute {
    enum Kind : uint32_t { Addresses = 0x10, TcpPorts = 0x20, UdpPorts = 0x40, LanBlock = 0x34 };
    Be<Kind> kind;
    Be16 firstPort, lastPort;
    Ipv4 firstAddress, lastAddress;
};
static_assert(sizeof(DemandRoute) == 16);

// Traffic that leaves through one particular WAN address.
struct PolicyRoute {
    enum Kind : uint32_t { Addresses = 0x14, TcpPorts = 0x24, UdpPorts = 0x44, LanBlock = 0x54 };
    Be<Kind> kind;
    Be16 firstPort, lastPort;
    Ipv4 firstAddress, lastAddress, via;
};
static_assert(sizeof(PolicyRoute) == 20);

struct pppoeSessionInfo {
    uint8_t defaultSession;
    Padding<1> padding;
    Be16 sessionId;
    Padding<4> padding2;
    Ipv4 ipAddr, ipMask, gwAddr;
    Mac svrMac;
    Padding<2> padding3;
    Be32 lanType;
};
static_assert(sizeof(pppoeSessionInfo) == 32);

}  // namespace qm7
