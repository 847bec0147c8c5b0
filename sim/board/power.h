// The board's power switch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state.h"

namespace qm7::sim {

struct PowerOptions {
    uint16_t port = 8080;
    int speed = 1;
    std::vector<std::string> flashParts;
    std::string modem;
    std::string parentalFile;
    bool startDaemons = true;
    bool detach = false;
};

// Boots the board. Detached, returns once it has booted; otherwise shows the console until the
// board loses power or this process is told to end. The result is an exit status.
int powerOn(const State& state, const PowerOptions& options);

// Returns once no process of the board is left. A board that is off stays off.
void powerOff(const State& state);

}  // namespace qm7::sim
