#include "board/own_addresses.h"

#include <cstdio>

namespace qm7 {

bool isRouterItself(Ipv4 host) {
    return isRouterItself(*pRomeCfgParam, host);
}

bool isReachedThroughLan(Ipv4 host) {
    return isReachedThroughLan(*pRomeCfgParam, host);
}

bool isForwardTarget(Ipv4 host) {
    return isForwardTarget(*pRomeCfgParam, host);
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
