// The board's clock, seen from the host.
#pragma once

#include <string>

#include "state.h"

namespace qm7::sim {

// Starts the clock at the host's time.
void startClock(const State& state, int speed);

// `time` is "YYYY-MM-DD HH:MM[:SS]" in UTC, or "@" and the seconds since 1970.
void setClock(const State& state, const std::string& time);

// "YYYY-MM-DD HH:MM:SS UTC".
std::string readClock(const State& state);

}  // namespace qm7::sim
