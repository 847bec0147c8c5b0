// The driver's event logs: rings in kernel memory, listed in /proc/log_module.
#pragma once

#include <string_view>

#include "base/shared_memory.h"

namespace qm7::sim {

inline constexpr uint32_t newConnectionLog = 16;

class LogRings {
public:
    // Publishes four empty rings, for the log modules 2, 4, 8 and 16.
    LogRings();

    // The oldest lines make room.
    void append(uint32_t module, std::string_view line);

private:
    Mapping memory_;
};

}  // namespace qm7::sim
