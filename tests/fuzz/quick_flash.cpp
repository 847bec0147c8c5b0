/*
 * Implements the flash driver's functions in memory, for speed. Addresses below chipBase are
 * region numbers, of which only the settings keep what is written; addresses from chipBase on
 * belong to a simulated chip that checks bounds and stores nothing. fuzz::flash holds the settings
 * and counts the writes.
 */
#include "fuzz/quick_flash.h"

#include <algorithm>

#include "flashdrv/flashdrv.h"
#include "fuzz/harness.h"

namespace qm7 {
namespace {

// These serve as addresses and must stay below chipBase, which is how reads and writes tell a
// region from the chip.
enum Region : FlashAddress { BoardInfoRegion = 1, SettingsRegion, FirmwareRegion };

constexpr BoardInfo boardInfo{.mac = {{0x02, 0x4b, 0x37, 0, 0, 0x10}}};
constexpr uint32_t firmwareCapacity = 1 << 20;
// The chip that the reference interface patches, in erase blocks; reads find it erased.
constexpr FlashAddress chipBase = 0x1000'0000;
constexpr uint32_t chipSize = 4 << 20, eraseBlockSize = 64 << 10;

bool isOnChip(FlashAddress address, size_t size) {
    // Compares by subtraction, since a sum of address and size could wrap. For 16 bytes the last
    // offset allowed is 0x3FFFF0.
    return address >= chipBase && size <= chipSize && address - chipBase <= chipSize - size;
}

}  // namespace

fuzz::QuickFlash fuzz::flash;

uint32_t flashdrv_init() {
    return 1;
}

uint32_t flashdrv_loadBoardInfo() {
    return 0;
}

uint32_t flashdrv_read(MutableBytes destination, FlashAddress source) {
    if (source >= chipBase) {
        fuzz::require(isOnChip(source, destination.size()), "a read stays on the chip");
        std::ranges::fill(destination, 0xff);
        return 0;
    }
    // Every region but the settings reads as the board info. The caller must ask for no more bytes
    // than the region holds.
    const Bytes region = source == SettingsRegion ? fuzz::flash.settings : bytesOf(boardInfo);
    std::memcpy(destination.data(), region.data(), destination.size());
    return 0;
}

uint32_t flashdrv_updateImg(Bytes source, FlashAddress destination) {
    if (destination >= chipBase) {
        fuzz::require(isOnChip(destination, source.size()), "a patch stays on the chip");
        // A patch is counted but not kept, so later reads still find 0xff.
        ++fuzz::flash.writes;
        return 0;
    }
    const bool isSettings = destination == SettingsRegion;
    fuzz::require(source.size() <= (isSettings ? ccfgImageSize : firmwareCapacity),
                  "a write stays inside its region");
    // Firmware is checked for size and counted, and its bytes are dropped. A short settings write
    // leaves the rest as it was.
    if (isSettings) std::memcpy(fuzz::flash.settings.data(), source.data(), source.size());
    ++fuzz::flash.writes;
    return 0;
}

FlashAddress flashdrv_getBoardInfoAddr() {
    return BoardInfoRegion;
}

FlashAddress flashdrv_getCcfgImageAddr() {
    return SettingsRegion;
}

FlashAddress flashdrv_getRunImageAddr() {
    return FirmwareRegion;
}

uint32_t flashdrv_getRunImageCapacity() {
    return firmwareCapacity;
}

FlashAddress flashdrv_getBlockBase(uint32_t chip) {
    return chip == 0 ? chipBase : noSuchFlashBlock;
}

std::optional<FlashBlock> flashdrv_getBlockSizeAndBlockOffset(uint32_t offset, uint32_t chip) {
    if (chip != 0 || offset >= chipSize) return std::nullopt;
    // The division rounds down to the block: offset 0x2ABCD is in block 2, which starts at
    // 0x20000.
    return FlashBlock{offset / eraseBlockSize, offset / eraseBlockSize * eraseBlockSize,
                      eraseBlockSize};
}

}  // namespace qm7
