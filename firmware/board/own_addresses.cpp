#include "board/own_addresses.h"

#include <cstdio>

#include "board/wan.h"

namespace qm7 {
namespace {

// The broadcast reaches the router's own services along with every PC.
bool isLanBroadcast(Ipv4 host) {
    const IfCfgParam& lan = lanSide();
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

bool isWanAddress(Ipv4 host) {
    for (unsigned session = 0; session < wanSessionCount(); ++session) {
        const Ipv4 wan = wanAddress(session);
        if (!wan.isZero() && wan == host) return true;
    }
    return false;
}

}  // namespace

bool isReachedThroughLan(Ipv4 host) {
    const IfCfgParam& lan = lanSide();
    if (isHostOf(lan, host)) return true;
    for (const RoutingCfgParam& route : pRomeCfgParam->routingCfgParam) {
        if (route.interface != lanRouteInterface || !isHostOf(lan, route.gateway)) continue;
        if ((host & route.mask) == (route.route & route.mask)) return true;
    }
    return false;
}

bool isForwardTarget(Ipv4 host) {
    return !isRouterItself(host) && isReachedThroughLan(host);
}

bool isRouterItself(Ipv4 host) {
    return isNoSingleHost(host) || host == lanSide().ipAddr || isLanBroadcast(host) ||
           isWanAddress(host);
}

bool mayForwardTo(std::string_view rule, Ipv4 host) {
    if (isForwardTarget(host)) return true;
    const char* why =
        isRouterItself(host) ? "is the router itself" : "is not reached through the LAN";
    std::printf("[Kestrin: board] %.*s: %s %s, not forwarded\n", static_cast<int>(rule.size()),
                rule.data(), host.str().c_str(), why);
    return false;
}

}  // namespace qm7
