#include "webs/http/httpd.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/address.h"
#include "base/signals.h"

namespace qm7 {
namespace {

using Clock = Connection::Clock;

constexpr int backlog = 128;
// Beyond either limit, the connection that has been silent longest makes room.
constexpr size_t maxConnections = 128;
constexpr size_t maxBytesHeld = 512 * 1024;
// Takes the largest reply whole, so that a client that does not read holds up nobody.
constexpr int sendBufferSize = 128 * 1024;
constexpr int shortageBackoffMs = 100;

bool setOption(const Fd& socket, int option, int value) {
    return setsockopt(socket.get(), SOL_SOCKET, option, &value, sizeof value) == 0;
}

uint16_t portOf(const Fd& listener) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

Fd failure(const char* message) {
    std::puts(message);
    return {};
}

// Whether the server can go on after a failed poll or accept. Only a broken listener stops it.
bool survives(int error) {
    if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        poll(nullptr, 0, shortageBackoffMs);
    }
    return error != EBADF && error != EINVAL && error != ENOTSOCK;
}

class Server {
public:
    Server(Fd listener, RequestHandler handler, void (*onSignal)())
        : listener_(std::move(listener)),
          port_(portOf(listener_)),
          handler_(handler),
          onSignal_(onSignal) {}

    // Closing the socket refuses the connections that wait to be taken and every new one; those
    // already taken but not yet answered are reset, so that none of them is answered either.
    void stopListening() {
        listener_.reset();
        for (Connection& client : clients_) client.cutOff();
    }

    void resumeListening() {
        if (!listener_) listener_ = openListener(port_);
    }

    // Waits for something to do and does it. False when the server cannot go on.
    bool turn() {
        watched_ = {{listener_.get(), POLLIN, 0}, {signalFd(), POLLIN, 0}};
        for (const Connection& client : clients_) watched_.push_back({client.socket(), POLLIN, 0});
        if (poll(watched_.data(), watched_.size(), timeToNextDeadline()) < 0) {
            return survives(errno);
        }
        // Taken before any handler runs: the time that one takes is no peer's silence.
        const Clock::time_point polled = Clock::now();

        if (watched_[signalSlot].revents != 0) onSignal_();
        for (size_t i = 0; i < clients_.size(); ++i) {
            // A handler may have ended the connections after its own.
            if (watched_[firstClientSlot + i].revents != 0 && !clients_[i].isOver()) {
                clients_[i].advance(handler_);
            }
        }
        for (Connection& client : clients_) {
            if (!client.isOver() && client.deadline() <= polled) client.giveUp();
        }
        std::erase_if(clients_, &Connection::isOver);
        const bool healthy = watched_[listenerSlot].revents == 0 || (listener_ && acceptClient());
        while (isCrowded()) clients_.erase(longestSilent());
        return healthy;
    }

private:
    enum Slot { listenerSlot, signalSlot, firstClientSlot };

    bool acceptClient() {
        Fd socket(accept(listener_.get(), nullptr, nullptr));
        if (!socket) return survives(errno);
        // The request has usually arrived with the connection.
        Connection client(std::move(socket));
        client.advance(handler_);
        if (!client.isOver()) clients_.push_back(std::move(client));
        return true;
    }

    std::vector<Connection>::iterator longestSilent() {
        return std::ranges::min_element(clients_, {}, &Connection::deadline);
    }

    int timeToNextDeadline() {
        if (clients_.empty()) return -1;
        const auto left = longestSilent()->deadline() - Clock::now();
        return std::max<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0);
    }

    bool isCrowded() const {
        size_t bytesHeld = 0;
        for (const Connection& client : clients_) bytesHeld += client.bytesHeld();
        return clients_.size() > maxConnections || bytesHeld > maxBytesHeld;
    }

    Fd listener_;
    const uint16_t port_;
    const RequestHandler handler_;
    void (*const onSignal_)();
    std::vector<Connection> clients_;
    std::vector<pollfd> watched_;
};

// The server that runs the handlers; there is one at a time.
Server* running = nullptr;

}  // namespace

void stopListening() {
    if (running) running->stopListening();
}

void resumeListening() {
    if (running) running->resumeListening();
}

Fd openListener(uint16_t port) {
    Fd listener(socket(AF_INET, SOCK_STREAM, 0));
    if (!listener) return failure("HTTP: open socket fail");
    if (!setOption(listener, SO_REUSEADDR, 1)) {
        return failure("HTTP: setsockopt SO_REUSEADDR error");
    }
    setOption(listener, SO_SNDBUF, sendBufferSize);
    const sockaddr_in address = Ipv4{}.socketAddress(port);
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return failure("HTTP: bind error");
    }
    if (listen(listener.get(), backlog) != 0 || !setNonBlocking(listener.get())) return {};
    return listener;
}

int serveListener(Fd listener, RequestHandler handler, void (*onSignal)()) {
    Server server(std::move(listener), handler, onSignal);
    running = &server;
    while (server.turn()) {
    }
    running = nullptr;
    return -1;
}

int httpd(uint16_t port, RequestHandler handler, void (*onSignal)()) {
    std::puts("WQN HTTPD Starting");
    Fd listener = openListener(port);
    return listener ? serveListener(std::move(listener), handler, onSignal) : -1;
}

}  // namespace qm7
