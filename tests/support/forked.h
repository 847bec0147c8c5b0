// Other processes for tests of locks, shared memory and daemons.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include "base/fd.h"
#include "base/file.h"
#include "base/strings.h"

namespace qm7 {

// Whether the condition comes true within a generous stretch of real time.
inline bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(1000);
    }
    return true;
}

// A child that exits with what `body` returns, and is killed if it still runs at the end.
class Forked {
public:
    explicit Forked(const std::function<int()>& body) {
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) _exit(body());
    }
    Forked(Forked&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
    ~Forked() { kill(); }

    pid_t pid() const { return pid_; }

    // The exit status, or -1 after a signal.
    int wait() {
        int status = 0;
        const pid_t pid = std::exchange(pid_, -1);
        retryOnSignal([&] { return waitpid(pid, &status, 0); });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void kill() {
        if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0) wait();
    }

    // Whether it comes to wait in a system call, as for a lock or in pause().
    bool fallsAsleep() const {
        return eventually(
            [&] { return contains(readFile(format("/proc/%d/stat", pid_)).value_or(""), ") S "); });
    }

private:
    pid_t pid_;
};

}  // namespace qm7
