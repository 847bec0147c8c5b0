#include "wardproxy/redirect.h"

#include <cstdio>

#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr uint8_t tcp = 1;
constexpr uint16_t httpPort = 80;
constexpr Ipv4 everyAddress{};
constexpr uint16_t everyPort = 0;

}  // namespace

void registerRedirect() {
    const int result = rtl8651_registerRedirectOutboundNaptFlow(
        tcp, everyAddress, everyPort, everyAddress, httpPort, everyAddress, proxyPort);
    if (result == 0) {
        std::puts("register okay");
    } else {
        std::printf("register8651 driver fail: %d\n", result);
    }
}

void unregisterRedirect() {
    rtl8651_unregisterRedirectOutboundNaptFlow(tcp, everyAddress, everyPort, everyAddress, httpPort,
                                               everyAddress, proxyPort);
}

std::optional<sockaddr_in> originalDestination(const sockaddr_in& client, Ipv4 router) {
    Ipv4 address{};
    Be16 port = 0;
    rtl8651_queryRedirectOutboundNaptFlow(tcp, Ipv4::from(client.sin_addr), ntohs(client.sin_port),
                                          address, port, router, proxyPort);
    // Address 0 is the router itself, and the proxy's own port would make it call itself for ever.
    if (address.isZero() || port == proxyPort) return std::nullopt;
    return address.socketAddress(port);
}

}  // namespace qm7
