// One limit in real time over a whole exchange with a peer, however the peer spaces its bytes.
#pragma once

#include <algorithm>
#include <chrono>

#include "base/fd.h"

namespace qm7 {

// How long the router's HTTP servers wait on a client: the web server on a peer that is silent or
// refuses to read, the proxy for a whole request head and for a body's stalls. Real time.
inline constexpr std::chrono::seconds peerPatience{10};

class Deadline {
    using Clock = std::chrono::steady_clock;

public:
    explicit Deadline(std::chrono::milliseconds limit) : end_(Clock::now() + limit) {}

    // None once the time is up.
    std::chrono::milliseconds left() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
        return std::max(left, std::chrono::milliseconds::zero());
    }

    // As qm7::waitFor. Once the time is up it is false, even for a descriptor that is ready.
    [[nodiscard]] bool waitFor(int fd, short events) const {
        const auto time = left();
        return time.count() > 0 && qm7::waitFor(fd, events, time);
    }

private:
    Clock::time_point end_;
};

}  // namespace qm7
