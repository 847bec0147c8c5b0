// File descriptors: ownership, and transfers that a signal or a short write does not cut.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <span>
#include <string_view>
#include <utility>

namespace qm7 {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held so far, leaving errno as it is.
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// Repeats a system call for as long as a signal interrupts it.
template <typename Call>
auto retryOnSignal(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

// The count of bytes read, 0 at the end, -1 on failure.
[[nodiscard]] ssize_t readSome(int fd, std::span<char> buffer);
[[nodiscard]] bool writeAll(int fd, std::string_view data);
// For sockets: a closed peer is a failure and raises no SIGPIPE.
[[nodiscard]] bool sendAll(int socket, std::string_view data);

// Whether one of the poll `events`, an error or a hang-up came in time. The time is real time.
[[nodiscard]] bool waitFor(int fd, short events, std::chrono::milliseconds limit);
bool setNonBlocking(int fd, bool on = true);

}  // namespace qm7
