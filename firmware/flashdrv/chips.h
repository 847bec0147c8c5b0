// The flash chips that the driver supports.
#pragma once

#include <optional>
#include <span>

#include "flashdrv/flashdrv.h"

namespace qm7::flash {

enum class Boot : uint8_t { Uniform, Bottom, Top };

struct BlockRun {
    uint32_t count, size;
};

struct ChipType {
    const char* name;
    std::array<uint16_t, 2> deviceIds;
    uint32_t megabytes;
    Boot boot;
    std::span<const BlockRun> bootBlocks;  // From offset 0 upwards; they fill 64K together.
    uint32_t boardInfoOffset;
    bool announced = false;  // Identification prints its name.
    uint16_t onlyVendor = 0;

    uint32_t size() const { return megabytes << 20; }
    uint32_t configOffset() const;
    std::optional<FlashBlock> blockAt(uint32_t offset) const;
    std::optional<FlashBlock> block(uint32_t index) const;
};

const ChipType* findChipType(uint16_t vendorId, uint16_t deviceId);

}  // namespace qm7::flash
