// The router's clock. Every date and every fixed wait comes from here; only time-outs on a peer,
// whose speed is not ours, use real time.
#pragma once

#include <chrono>
#include <ctime>

namespace qm7 {

using namespace std::chrono_literals;

// Seconds since 1970 in UTC. Steps when the owner or a time server sets it.
time_t wallClock();

// Never steps; only differences mean anything.
std::chrono::milliseconds steadyClock();

// Waits the whole time, whatever signals come.
void sleepFor(std::chrono::milliseconds time);

// Ends early while a watched signal (base/signals.h) waits to be taken.
void sleepUnlessSignalled(std::chrono::milliseconds time);

}  // namespace qm7
