// The NOR flash driver and the layout of the flash. The bus must be open (platform/flash_bus.h),
// and flashdrv_init comes before every other call. Unless said otherwise, 0 is success and 1
// failure. Each call holds the bus lock, so processes cannot interleave chip commands.
//
//   chip 0:  boot loader at 0, run-time image at 0x20000
//   bdinfo and the configuration block: in chip 0 if it is a bottom-boot part, else in the last
//   chip; chips.cpp has their offsets
#pragma once

#include <cstdio>

#include "base/address.h"
#include "base/bytes.h"
#include "base/endian.h"

namespace qm7 {

// A physical address inside the flash window; 0 is none.
using FlashAddress = uint32_t;

inline constexpr uint32_t ccfgImageSize = 131072;
inline constexpr uint32_t noSuchFlashBlock = 0xFFFFFFFF;

using BootWords = std::array<Be32, 2>;

struct BoardInfo {
    Mac mac;
    Padding<18> other;
    // On chips of 8 and 16 MB the reset vector falls inside the run-time image. A jump to the boot
    // loader is written there, and the image's own two words are kept here.
    BootWords savedBootWords;
};
static_assert(sizeof(BoardInfo) == 32);

// The copy in memory. Load it before reading or writing the run-time image.
extern BoardInfo bdinfo;
uint32_t flashdrv_loadBoardInfo();

// The number of chips. Without a known first chip the router cannot run: the process ends.
uint32_t flashdrv_init();

// Fails only for a range outside the flash.
uint32_t flashdrv_read(MutableBytes destination, FlashAddress source);

// Erases every block that starts inside the range, then programs the range. What lies behind the
// range in its last block is erased too.
[[nodiscard]] uint32_t flashdrv_updateImg(Bytes source, FlashAddress destination);
// The same from a stream, in pieces; bytes that it lacks are 0xFF.
[[nodiscard]] uint32_t flashdrv_filewrite(std::FILE* stream, int32_t size,
                                          FlashAddress destination);

// Programs an erased range that starts at an even address.
[[nodiscard]] uint32_t flashdrv_write(FlashAddress destination, Bytes source);
[[nodiscard]] uint32_t flashdrv_eraseBlock(uint32_t chip, uint32_t block);

FlashAddress flashdrv_getFlashBase();
FlashAddress flashdrv_getBoardInfoAddr();
FlashAddress flashdrv_getCcfgImageAddr();
FlashAddress flashdrv_getRunImageAddr();
// How long a run-time image may be before it reaches bdinfo, the configuration or the end.
uint32_t flashdrv_getRunImageCapacity();
uint32_t flashdrv_getTotalSize();

// noSuchFlashBlock for an index out of range.
FlashAddress flashdrv_getBlockBase(uint32_t chip);
uint32_t flashdrv_getBlockOffset(uint32_t chip, uint32_t block);

struct FlashBlock {
    uint32_t index, offset, size;  // The offset counts from the start of the chip.
};
// The erase block that holds `offset` of a chip.
std::optional<FlashBlock> flashdrv_getBlockSizeAndBlockOffset(uint32_t offset, uint32_t chip);

bool flashdrv_isBootJumpInstalled(const BootWords& words);

}  // namespace qm7
