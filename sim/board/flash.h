// The board's flash as the factory delivers it, and the faults that a test can give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/address.h"
#include "state.h"

namespace qm7::sim {

inline constexpr Mac boardMac{{0x02, 0x4B, 0x37, 0x00, 0x00, 0x10}};

// Gives a new board erased chips that hold only its MAC address; a board that has its flash keeps
// it. No parts means those it has, or one I28F640J3A. Faults do not outlast a power cut.
void fitFlash(const State& state, const std::vector<std::string>& parts);

struct FlashFaults {
    std::optional<uint32_t> stuckWord;
    bool eraseTimesOut = false;
    uint32_t writesUntilPowerCut = 0;
};

// Replaces the faults of a running board.
void setFlashFaults(const State& state, const FlashFaults& faults);

}  // namespace qm7::sim
