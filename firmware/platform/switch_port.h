// The way into the switch/NAT driver. Use the wrappers of rtl8651/ instead of this.
#pragma once

#include <cstdint>

namespace qm7 {

// A word is a value or an address in the caller's memory, which the driver reads and writes
// during the call.
struct re865xIoctlBlock {
    uintptr_t command, w1, w2, w3;
};

inline constexpr int switchRefused = -1;  // errno says why.
inline constexpr int switchNoSocket = -3;

// 0 when the driver took the command, whatever result it wrote.
int switchCommand(const char* interface, re865xIoctlBlock& block);

}  // namespace qm7
