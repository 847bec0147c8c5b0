// One limit in real time over a whole exchange with a peer, however the peer spaces its bytes.
#pragma once

#include <chrono>

#include "base/fd.h"

namespace qm7 {

class Deadline {
    using Clock = std::chrono::steady_clock;

public:
    explicit Deadline(std::chrono::milliseconds limit) : end_(Clock::now() + limit) {}

    // As qm7::waitFor. Once the time is up it is false, even for a descriptor that is ready.
    [[nodiscard]] bool waitFor(int fd, short events) const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
        return left.count() > 0 && qm7::waitFor(fd, events, left);
    }

private:
    Clock::time_point end_;
};

}  // namespace qm7
