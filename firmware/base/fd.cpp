#include "base/fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace qm7 {
namespace {

template <typename Put>
bool putAll(std::string_view data, Put put) {
    while (!data.empty()) {
        const ssize_t count = retryOnSignal([&] { return put(data); });
        if (count <= 0) return false;
        data.remove_prefix(count);
    }
    return true;
}

}  // namespace

void Fd::reset(int fd) {
    if (fd_ >= 0) {
        const int error = errno;
        close(fd_);
        errno = error;
    }
    fd_ = fd;
}

ssize_t readSome(int fd, std::span<char> buffer) {
    return retryOnSignal([&] { return read(fd, buffer.data(), buffer.size()); });
}

bool writeAll(int fd, std::string_view data) {
    return putAll(data, [=](std::string_view rest) { return write(fd, rest.data(), rest.size()); });
}

bool sendAll(int socket, std::string_view data) {
    return putAll(data, [=](std::string_view rest) {
        return send(socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    });
}

bool waitFor(int fd, short events, std::chrono::milliseconds limit) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + limit;
    pollfd entry{fd, events, 0};
    const int ready = retryOnSignal([&] {
        const auto left = std::max(ceil<milliseconds>(deadline - steady_clock::now()), 0ms);
        return poll(&entry, 1, static_cast<int>(left.count()));
    });
    return ready > 0;
}

bool setNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

}  // namespace qm7
