// A listening port of the proxy, and the child process that serves each of its connections.
#pragma once

#include <netinet/in.h>

#include <optional>

#include "base/deadline.h"
#include "base/fd.h"
#include "wardproxy/patience.h"
#include "wardproxy/proxy_http.h"

namespace qm7 {

using ServiceHandler = void (*)(Peer client, Peer server, Deadline firstHead);

struct service_entry {
    const char* name;
    uint16_t port;
    ServiceHandler handler;
    Fd fd;
    uint32_t count = 0;  // Connections accepted so far.
};

struct Accepted {
    Fd socket;
    sockaddr_in client;
    ServiceHandler handler;

    Ipv4 pc() const { return Ipv4::from(client.sin_addr); }
};

// False, with errno, when the port is not to be had.
[[nodiscard]] bool openService(service_entry& service);
std::optional<Accepted> acceptConnection(service_entry& service);

// In the child: connects to where the client was going and runs the handler, whose clock for the
// first head starts then: a connection that was held for a child has been waiting on the proxy, not
// the proxy on it. When the connect fails, the client gets no answer.
void proxy_service(const Accepted& connection, Ipv4 router);

}  // namespace qm7
