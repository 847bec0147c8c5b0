#include "platform/clock.h"

#include <poll.h>

#include "base/fd.h"
#include "base/signals.h"

namespace qm7 {

time_t wallClock() {
    return std::time(nullptr);
}

std::chrono::milliseconds steadyClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
}

void sleepFor(std::chrono::milliseconds time) {
    static_cast<void>(waitFor(-1, 0, time));
}

void sleepUnlessSignalled(std::chrono::milliseconds time) {
    static_cast<void>(waitFor(signalFd(), POLLIN, time));
}

}  // namespace qm7
