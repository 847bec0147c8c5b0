#include "wardproxy/service.h"

#include <netinet/tcp.h>
#include <sys/socket.h>

#include "wardproxy/redirect.h"

namespace qm7 {
namespace {

constexpr int backlog = 5;

bool switchOn(const Fd& socket, int level, int option) {
    const int on = 1;
    return setsockopt(socket.get(), level, option, &on, sizeof on) == 0;
}

// The ends have already decided what goes into one packet; holding it back again only adds delay.
// Accepted sockets inherit this from the listening one.
Fd openRelaySocket() {
    Fd relay(socket(AF_INET, SOCK_STREAM, 0));
    if (relay) switchOn(relay, IPPROTO_TCP, TCP_NODELAY);
    return relay;
}

}  // namespace

bool openService(service_entry& service) {
    service.fd = openRelaySocket();
    const int fd = service.fd.get();
    const sockaddr_in address = Ipv4{}.socketAddress(service.port);
    // Not blocking, because a connection can be reset between the poll and the accept.
    return service.fd && switchOn(service.fd, SOL_SOCKET, SO_REUSEADDR) && setNonBlocking(fd) &&
           bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           listen(fd, backlog) == 0;
}

std::optional<Accepted> acceptConnection(service_entry& service) {
    sockaddr_in client;
    socklen_t size = sizeof client;
    Fd socket(accept(service.fd.get(), reinterpret_cast<sockaddr*>(&client), &size));
    if (!socket) return std::nullopt;
    ++service.count;
    return Accepted{std::move(socket), client, service.handler};
}

void proxy_service(const Accepted& connection, Ipv4 router) {
    const auto destination = originalDestination(connection.client, router);
    if (!destination) return;
    const Fd server = openRelaySocket();
    const auto* address = reinterpret_cast<const sockaddr*>(&*destination);
    if (!server || connect(server.get(), address, sizeof *destination) != 0) return;

    connection.handler({connection.socket.get(), connection.pc()},
                       {server.get(), Ipv4::from(destination->sin_addr)},
                       Deadline(patience.requestHead));
}

}  // namespace qm7
