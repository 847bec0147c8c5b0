// A folder of the host, standing in for a USB disk. A restart of the router unplugs it.
#pragma once

#include "state.h"

namespace qm7::sim {

struct UsbEvent {
    std::string action;  // "plug" or "unplug".
    std::string folder;
    int port = 1;
};

// Ends with the router's handling of the event.
[[noreturn]] void raiseUsbEvent(const State& state, const UsbEvent& event);

}  // namespace qm7::sim
