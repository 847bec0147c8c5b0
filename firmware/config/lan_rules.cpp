#include "config/lan_rules.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace qm7 {
namespace {

constexpr Pool factoryPool{100, 199};

bool isInSubnet(const IfCfgParam& lan, Ipv4 host) {
    return (host & lan.ipMask) == (lan.ipAddr & lan.ipMask);
}

bool holdsAPc(const IfCfgParam& lan, Pool pool) {
    const Ipv4 first = lan.ipAddr.withLastOctet(pool.first);
    const Ipv4 last = lan.ipAddr.withLastOctet(pool.last);
    if (pool.first > pool.last) return false;
    // A pool with both ends inside the LAN lies inside it.
    const auto inside = [&](Ipv4 end) { return end == lan.ipAddr || isHostOf(lan, end); };
    const bool routerInPool =
        first.value() <= lan.ipAddr.value() && lan.ipAddr.value() <= last.value();
    return inside(first) && inside(last) && pool.last - pool.first + 1 > routerInPool;
}

bool isPcOctet(const IfCfgParam& lan, unsigned octet) {
    return isHostOf(lan, lan.ipAddr.withLastOctet(static_cast<uint8_t>(octet)));
}

// The part of `pool` whose ends are hosts of the LAN other than the router, if it holds one.
std::optional<Pool> cut(const IfCfgParam& lan, Pool pool) {
    unsigned first = pool.first, last = pool.last;
    while (first <= last && !isPcOctet(lan, first)) ++first;
    while (last >= first && last > 0 && !isPcOctet(lan, last)) --last;
    if (first > last || !isPcOctet(lan, last)) return std::nullopt;
    const Pool fitted{static_cast<uint8_t>(first), static_cast<uint8_t>(last)};
    return holdsAPc(lan, fitted) ? std::optional(fitted) : std::nullopt;
}

const IfCfgParam& lanOf(const RomeCfgParam& record) {
    return record.ifCfgParam[lanRow];
}

// The broadcast reaches the router's own services along with every PC.
bool isLanBroadcast(const IfCfgParam& lan, Ipv4 host) {
    const Ipv4 hostBits = ~lan.ipMask;
    if (lan.ipMask.isZero() || (lan.ipAddr & lan.ipMask) != (host & lan.ipMask)) return false;
    return (host & hostBits).isZero() || (host & hostBits) == hostBits;
}

constexpr uint8_t thisNetwork = 0, loopback = 127, firstMulticast = 224;

// Multicast, the reserved block above it and the limited broadcast all begin at 224.
bool isNoSingleHost(Ipv4 host) {
    const uint8_t first = host.octets[0];
    return first == thisNetwork || first == loopback || first >= firstMulticast;
}

// 0.0.0.0 stands for a session that is down.
bool isWanAddress(const RomeCfgParam& record, Ipv4 host) {
    const IfCfgParam& wan = record.ifCfgParam[wanRow];
    if (wan.connType != CONNTYPE_MULTIPLE_PPPOE) return !wan.ipAddr.isZero() && wan.ipAddr == host;
    return std::ranges::any_of(record.pppoeCfgParam, [&](const PppoeCfgParam& session) {
        return !session.ipAddr.isZero() && session.ipAddr == host;
    });
}

// Each WAN link that is up (an address other than 0.0.0.0): its address, mask and gateway.
template <typename Visit>
void forEachWanLink(const RomeCfgParam& record, Visit visit) {
    const IfCfgParam& wan = record.ifCfgParam[wanRow];
    if (wan.connType == CONNTYPE_3G) {
        if (!wan.ipAddr.isZero()) visit(wan.ipAddr, modemSegmentMask, wan.gwAddr);
        return;
    }
    if (wan.connType != CONNTYPE_MULTIPLE_PPPOE) {
        if (!wan.ipAddr.isZero()) visit(wan.ipAddr, wan.ipMask, wan.gwAddr);
        return;
    }
    for (const PppoeCfgParam& session : record.pppoeCfgParam) {
        if (!session.ipAddr.isZero()) visit(session.ipAddr, session.ipMask, session.gwAddr);
    }
}

// Two reservations in use (an address other than 0.0.0.0) of one address or one MAC: the server can
// hand out neither to both.
bool hasTwinReservations(const DhcpsCfgParam& server) {
    const size_t rows = std::size(server.manualIp);
    for (size_t row = 0; row < rows; ++row) {
        for (size_t other = row + 1; other < rows; ++other) {
            if (server.manualIp[row].isZero() || server.manualIp[other].isZero()) continue;
            if (server.manualIp[row] == server.manualIp[other] ||
                server.hardwareAddr[row] == server.hardwareAddr[other]) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool isRouterItself(const RomeCfgParam& record, Ipv4 host) {
    const IfCfgParam& lan = lanOf(record);
    return isNoSingleHost(host) || host == lan.ipAddr || isLanBroadcast(lan, host) ||
           isWanAddress(record, host);
}

bool isReachedThroughLan(const RomeCfgParam& record, Ipv4 host) {
    const IfCfgParam& lan = lanOf(record);
    int longest = -1;
    bool throughLan = false;
    // A route wins over an earlier one only when it is longer: the connected subnets are there
    // first, so a static route of the same length does not win over them.
    const auto consider = [&](Ipv4 network, Ipv4 mask, bool viaLan) {
        const int length = std::popcount(mask.value());
        if (length <= longest || (host & mask) != (network & mask)) return;
        longest = length;
        throughLan = viaLan;
    };
    if (!lan.ipMask.isZero()) consider(lan.ipAddr, lan.ipMask, isHostOf(lan, host));
    // The WAN link's own subnet and its gateway are reached over the link.
    forEachWanLink(record, [&](Ipv4 address, Ipv4 mask, Ipv4 gateway) {
        if (!mask.isZero()) consider(address, mask, false);
        if (!gateway.isZero()) consider(gateway, hostMask, false);
    });
    for (const RoutingCfgParam& route : record.routingCfgParam) {
        if (route.interface == 0 || routeFault(record, route) != RouteFault::None) continue;
        consider(route.route, route.mask,
                 route.interface == lanRouteInterface && isHostOf(lan, route.gateway));
    }
    return throughLan;
}

RouteFault routeFault(const RomeCfgParam& record, const RoutingCfgParam& route) {
    if (route.interface == 0) return RouteFault::None;
    if (!route.mask.isNetmask()) return RouteFault::Mask;
    if (route.mask.isZero()) return RouteFault::Default;
    const IfCfgParam& lan = lanOf(record);
    if (route.interface == lanRouteInterface) {
        const bool pc = isHostOf(lan, route.gateway) && !isRouterItself(record, route.gateway);
        return pc ? RouteFault::None : RouteFault::Gateway;
    }
    if (route.gateway.isZero()) return RouteFault::None;
    const bool beyondLan = !isInSubnet(lan, route.gateway) || lan.ipMask.isZero();
    return beyondLan && !isRouterItself(record, route.gateway) ? RouteFault::None
                                                               : RouteFault::Gateway;
}

bool isForwardTarget(const RomeCfgParam& record, Ipv4 host) {
    return !isRouterItself(record, host) && isReachedThroughLan(record, host);
}

bool isHostOf(const IfCfgParam& lan, Ipv4 host) {
    const Ipv4 hostBits = ~lan.ipMask;
    const Ipv4 hostPart = host & hostBits;
    return !lan.ipMask.isZero() && isInSubnet(lan, host) && !hostPart.isZero() &&
           hostPart != hostBits && host != lan.ipAddr;
}

LanFault lanFault(const IfCfgParam& lan) {
    constexpr uint32_t smallestHostPart = 3;  // The router and one PC.
    const Ipv4 hostBits = ~lan.ipMask;
    if (isNoSingleHost(lan.ipAddr)) return LanFault::Address;
    if (lan.ipMask.isZero() || !lan.ipMask.isNetmask() || hostBits.value() < smallestHostPart) {
        return LanFault::Mask;
    }
    const Ipv4 host = lan.ipAddr & hostBits;
    if (host.isZero() || host == hostBits) return LanFault::Address;
    return LanFault::None;
}

DhcpFault dhcpServerFault(const IfCfgParam& lan, const DhcpsCfgParam& server) {
    if (server.enable == dhcpServerOff) return DhcpFault::None;
    if (!isDhcpServerOn(server)) return DhcpFault::Switch;
    if (!holdsAPc(lan, {server.startIp, server.endIp})) return DhcpFault::Pool;
    for (const Ipv4 reserved : server.manualIp) {
        if (!reserved.isZero() && !isHostOf(lan, reserved)) return DhcpFault::Reservation;
    }
    return hasTwinReservations(server) ? DhcpFault::TwinReservations : DhcpFault::None;
}

Pool fittedPool(const IfCfgParam& lan, const DhcpsCfgParam& server) {
    const Pool stored{server.startIp, server.endIp};
    if (holdsAPc(lan, stored)) return stored;
    constexpr Pool everyOctet{0, UINT8_MAX};
    for (const Pool candidate : {stored, factoryPool, everyOctet}) {
        if (const auto fitted = cut(lan, candidate)) return *fitted;
    }
    return stored;
}

}  // namespace qm7
