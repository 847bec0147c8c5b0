/*
 * Carries connections from a loopback port of the host to the router's web server, so that they
 * seem to come from pc1. The listener must be opened in the host's network, because a socket stays
 * in the network namespace where it was made. forwardConnections forks a child for each
 * connection; the child joins the router's network to read its LAN address, then pc1's to connect,
 * and forks again to copy both directions. As joining moves the whole process, it is done only in
 * the child.
 */
#include "port_forward.h"

#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "base/address.h"
#include "base/strings.h"
#include "machine.h"

namespace qm7::sim {
namespace {

constexpr uint16_t httpPort = 80;
constexpr std::string_view routerLan = "eth1", pcInterface = "eth0", pcSpareInterface = "eth0:1";
constexpr int giveUpAfterMs = 3000;

struct Subnet {
    Ipv4 address, mask;
};

Fd tcpSocket() {
    return Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

void setOption(const Fd& socket, int level, int option, int value) {
    setsockopt(socket.get(), level, option, &value, sizeof value);
}

bool bindTo(const Fd& socket, const sockaddr_in& address) {
    return bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// One of the ioctls that get or set an interface's address; the address after it.
std::optional<Ipv4> addressRequest(unsigned long code, std::string_view interface,
                                   Ipv4 value = {}) {
    ifreq request{};
    // The request starts zeroed and one byte is left over, so the name stays null-terminated.
    interface.copy(request.ifr_name, IFNAMSIZ - 1);
    sockaddr_in address = value.socketAddress();
    // The address and the mask share one union in ifreq, so this copy serves both kinds of
    // request.
    std::memcpy(&request.ifr_addr, &address, sizeof address);
    // The socket is only a handle for the ioctl. It belongs to the network joined last, which
    // decides whose interface is meant.
    if (ioctl(tcpSocket().get(), code, &request) != 0) return std::nullopt;
    std::memcpy(&address, &request.ifr_addr, sizeof address);
    return Ipv4::from(address.sin_addr);
}

bool joinNetworkOf(const State& state, Post post) {
    const auto holder = state.holderOf(post);
    return holder && joinNamespace(*holder, "net");
}

std::optional<Subnet> lanOfRouter(const State& state) {
    if (!joinNetworkOf(state, Post::Router)) return std::nullopt;
    const auto address = addressRequest(SIOCGIFADDR, routerLan);
    const auto mask = addressRequest(SIOCGIFNETMASK, routerLan);
    if (!address || !mask) return std::nullopt;
    return Subnet{*address, *mask};
}

// pc1's lease or, while it has none, the highest free address of the LAN. That one is added
// without a route, so that pc1's other traffic does not use it.
Ipv4 addressOnLan(const Subnet& lan) {
    const auto lease = addressRequest(SIOCGIFADDR, pcInterface);
    if (lease && (*lease & lan.mask) == (lan.address & lan.mask)) return *lease;

    Ipv4 spare = Ipv4::fromValue((lan.address | ~lan.mask).value() - 1);
    if (spare == lan.address) spare = Ipv4::fromValue(spare.value() - 1);
    addressRequest(SIOCSIFADDR, pcSpareInterface, spare);
    // Comes after the address, because setting an address also gives the interface a default mask.
    addressRequest(SIOCSIFNETMASK, pcSpareInterface, hostMask);
    return spare;
}

Fd connectAsPc1(const State& state) {
    const auto lan = lanOfRouter(state);
    // The LAN must be read before this join, which leaves the router's network for pc1's.
    if (!lan || !joinNetworkOf(state, Post::Pc1)) return {};
    Fd socket = tcpSocket();
    // Bound to the interface, the socket needs no route.
    setsockopt(socket.get(), SOL_SOCKET, SO_BINDTODEVICE, pcInterface.data(), pcInterface.size());
    setOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, giveUpAfterMs);
    const sockaddr_in server = lan->address.socketAddress(httpPort);
    if (!bindTo(socket, addressOnLan(*lan).socketAddress()) ||
        connect(socket.get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        return {};
    }
    // Zero brings back the system's own timeout, so the short limit applies to connecting and not
    // to a slow transfer.
    setOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, 0);
    return socket;
}

void copyUntilEnd(const Fd& from, const Fd& to) {
    setOption(to, IPPROTO_TCP, TCP_NODELAY, 1);
    char buffer[1 << 16];
    for (ssize_t count; (count = readSome(from.get(), buffer)) > 0;) {
        if (!sendAll(to.get(), {buffer, static_cast<size_t>(count)})) break;
    }
    // Passes on the end of this direction while the other may still carry data. Closing would not
    // do, since the other process holds the same socket.
    shutdown(to.get(), SHUT_WR);
}

// One process for each direction, so that neither can hold up the other.
[[noreturn]] void relay(const State& state, const Fd& browser) {
    // If the router cannot be reached, the process exits and the browser sees its connection
    // close.
    if (const Fd server = connectAsPc1(state)) {
        forkChild() == 0 ? copyUntilEnd(browser, server) : copyUntilEnd(server, browser);
    }
    _exit(EXIT_SUCCESS);
}

}  // namespace

Fd listenOnHost(uint16_t port) {
    Fd listener = tcpSocket();
    // Lets a restarted board take the port again while old connections linger in TIME_WAIT.
    setOption(listener, SOL_SOCKET, SO_REUSEADDR, 1);
    require(bindTo(listener, Ipv4(127, 0, 0, 1).socketAddress(port)) &&
                listen(listener.get(), SOMAXCONN) == 0,
            format("listen on 127.0.0.1:%u (choose another with --port)", port));
    return listener;
}

uint16_t portOf(const Fd& listener) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Asks the kernel for the real port, which is the only way to learn it after listening on port
    // 0.
    getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

void forwardConnections(const State& state, const Fd& listener) {
    // With SIGCHLD ignored, the kernel discards ended children, so no zombies pile up in this
    // endless loop.
    signal(SIGCHLD, SIG_IGN);
    for (;;) {
        const Fd browser(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        // relay never returns, so the child cannot fall back into the accept loop. The parent's
        // copy of the connection closes at the end of the round.
        if (browser && forkChild() == 0) relay(state, browser);
    }
}

}  // namespace qm7::sim
