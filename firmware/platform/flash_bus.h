// The 16-bit bus of the NOR flash window. Use flashdrv/ instead of this.
#pragma once

#include <cstdint>

namespace qm7 {

inline constexpr uint32_t flashWindowStart = 0x1E000000;
inline constexpr uint32_t flashWindowSize = 0x1000000;

// Must succeed before anything below is called.
[[nodiscard]] bool flashBusOpen();

// One bus cycle at an even offset of the window. A word's high byte is the one at that offset.
uint16_t flashBusRead(uint32_t offset);
void flashBusWrite(uint32_t offset, uint16_t word);

// Keeps other processes off the bus. The lock ends with its process.
void flashBusLock();
void flashBusUnlock();

}  // namespace qm7
