// The bus cycles of the AMD/JEDEC and Intel command sets. The caller holds the bus lock; every
// function leaves the chip in read mode.
#pragma once

#include "flashdrv/chips.h"

namespace qm7::flash {

struct Chip {
    const ChipType* type;
    FlashAddress base;
    uint16_t vendorId;
};

uint16_t readWord(FlashAddress address);

// 0 when no chip answers at `base`.
uint16_t GetVendorID(FlashAddress base);
uint16_t GetDeviceId(FlashAddress base, uint16_t vendorId);

// Returns the chip to read mode; `address` is any of its own.
void flashdrv_reset(const Chip& chip, FlashAddress address);

[[nodiscard]] bool eraseBlock(const Chip& chip, const FlashBlock& block);
// Tries a few times, and gives up on a word that never reads back right.
[[nodiscard]] bool programWord(const Chip& chip, FlashAddress address, uint16_t word);

}  // namespace qm7::flash
