// The board's clock, and the guard that keeps firmware from running anywhere but on a board.
#include "platform/clock.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "base/shared_memory.h"
#include "base/signals.h"
#include "platform/sim/board_files.h"

namespace qm7 {
namespace {

const simwire::BoardClock* mapClockOrRefuse() {
    const Fd file = openFile(simwire::clockFile, O_RDWR);
    if (Mapping clock = mapShared(file.get(), 0, sizeof(simwire::BoardClock))) {
        return static_cast<simwire::BoardClock*>(clock.release());
    }
    std::fprintf(stderr, "%s: runs only on the virtual router; start one with `qm7sim up`\n",
                 program_invocation_short_name);
    _exit(EXIT_FAILURE);
}

// Initialised before main: outside a board the firmware would reboot the host and kill its daemons.
const simwire::BoardClock* const boardClock = mapClockOrRefuse();

void waitOn(int fd, std::chrono::milliseconds time) {
    const int64_t deadline =
        simwire::BoardClock::hostNs() + std::chrono::nanoseconds(time).count() / boardClock->speed;
    pollfd entry{fd, POLLIN, 0};
    for (int64_t left; (left = deadline - simwire::BoardClock::hostNs()) > 0;) {
        const timespec limit{static_cast<time_t>(left / 1'000'000'000),
                             static_cast<long>(left % 1'000'000'000)};
        if (ppoll(&entry, 1, &limit, nullptr) > 0) return;
    }
}

}  // namespace

time_t wallClock() {
    return boardClock->wallMs() / 1000;
}

std::chrono::milliseconds steadyClock() {
    return std::chrono::milliseconds(boardClock->steadyMs());
}

void sleepFor(std::chrono::milliseconds time) {
    waitOn(-1, time);
}

void sleepUnlessSignalled(std::chrono::milliseconds time) {
    waitOn(signalFd(), time);
}

}  // namespace qm7
