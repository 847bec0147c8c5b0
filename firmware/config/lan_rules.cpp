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
    // The LAN's own route is there first, so a static route of the same length does not win.
    int longest = isInSubnet(lan, host) ? std::popcount(lan.ipMask.value()) : -1;
    bool throughLan = isHostOf(lan, host);
    for (const RoutingCfgParam& route : record.routingCfgParam) {
        const int length = std::popcount(route.mask.value());
        if (route.interface == 0 || length <= longest) continue;
        if ((host & route.mask) != (route.route & route.mask)) continue;
        longest = length;
        throughLan = route.interface == lanRouteInterface && isHostOf(lan, route.gateway);
    }
    return throughLan;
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
