// What qm7sim tells the user about a board.
#pragma once

#include <string>

#include "state.h"

namespace qm7::sim {

std::string managementUrl(const State& state);

// Addresses, link and daemons. The result is an exit status, which is 0 only with the power on.
int printStatus(const State& state);

// The console since the last power-on, also when the power is off again.
void printConsole(const State& state);

}  // namespace qm7::sim
