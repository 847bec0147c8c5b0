#include "flashdrv/flashdrv.h"

#include <cstdlib>
#include <vector>

#include "flashdrv/commands.h"
#include "platform/flash_bus.h"

namespace qm7 {
namespace {

using flash::Chip;

constexpr size_t mostChips = 2;
constexpr uint32_t runImageOffset = 0x20000;
constexpr uint32_t resetVector = 0x1FC00000;
constexpr BootWords jumpToBootLoader = {0x0B800000, 0x00000000};

std::vector<Chip> flash_chip_info;

// The driver's operations call each other, so the lock nests.
class BusLock {
public:
    BusLock() {
        if (depth++ == 0) flashBusLock();
    }
    ~BusLock() {
        if (--depth == 0) flashBusUnlock();
    }
    BusLock(const BusLock&) = delete;
    BusLock& operator=(const BusLock&) = delete;

private:
    static inline int depth = 0;
};

[[noreturn]] void halt(const char* what, unsigned id) {
    std::printf("Halted! Error get first flash %s ID (0x%08x).\n", what, id);
    std::exit(EXIT_FAILURE);
}

std::optional<Chip> identifyChip(FlashAddress base) {
    const uint16_t vendorId = flash::GetVendorID(base);
    const uint16_t deviceId = vendorId != 0 ? flash::GetDeviceId(base, vendorId) : 0;
    const flash::ChipType* type = flash::findChipType(vendorId, deviceId);
    if (!type && base == flashWindowStart) halt(vendorId == 0 ? "vendor" : "device", deviceId);
    if (!type || base - flashWindowStart + type->size() > flashWindowSize) return std::nullopt;
    if (type->announced) std::printf("init_flash_info: %s\n", type->name);
    return Chip{type, base, vendorId};
}

void init_flash_info() {
    flash_chip_info.clear();
    while (flash_chip_info.size() < mostChips && flashdrv_getTotalSize() < flashWindowSize) {
        const auto chip = identifyChip(flashWindowStart + flashdrv_getTotalSize());
        if (!chip) return;
        flash_chip_info.push_back(*chip);
    }
}

const Chip& settingsChip() {
    const Chip& first = flash_chip_info.front();
    return first.type->boot == flash::Boot::Bottom ? first : flash_chip_info.back();
}

// `address` lies inside the flash.
const Chip& chipAt(FlashAddress address) {
    const Chip& last = flash_chip_info.back();
    return address >= last.base ? last : flash_chip_info.front();
}

struct ChipBlock {
    const Chip& chip;
    FlashBlock block;
};

ChipBlock searchBlockSeq(FlashAddress address) {
    const Chip& chip = chipAt(address);
    return {chip, *chip.type->blockAt(address - chip.base)};
}

bool liesInFlash(const char* operation, int line, FlashAddress start, size_t size) {
    const uint32_t offset = start - flashWindowStart;
    const uint32_t total = flashdrv_getTotalSize();
    if (offset < total && size <= total - offset) return true;
    std::printf("[%s:%d] Size is larger than total flash size! dstAddr_P=0x%08x size=0x%08zx\n",
                operation, line, start, size);
    return false;
}

// Where the range touches the boot-vector alias: the reset vector, as chip 0 decodes it.
std::optional<FlashAddress> flashdrv_isOver5xBBootInstructions(FlashAddress start, size_t size) {
    const FlashAddress alias = flashWindowStart + resetVector % flash_chip_info[0].type->size();
    const bool touches = size > 0 && start < alias + sizeof(BootWords) && start + size > alias;
    return alias != flashWindowStart && touches ? std::optional(alias) : std::nullopt;
}

void flashdrv_recoverBootInstructions(MutableBytes destination, FlashAddress start,
                                      FlashAddress alias) {
    const Bytes saved = bytesOf(bdinfo.savedBootWords);
    for (uint32_t i = 0; i < saved.size(); ++i) {
        if (const uint32_t at = alias + i - start; at < destination.size()) {
            destination[at] = saved[i];
        }
    }
}

// Keeps the image's own words in bdinfo and writes the jump in their place.
uint32_t flashdrv_backupAndModifyBootInstructions(const BootWords& words, FlashAddress alias) {
    std::printf("before backup ...\n%#x=0x%08x\n%#x=0x%08x\n", alias, words[0].value(), alias + 4,
                words[1].value());
    // The jump goes first: without it the board cannot even reach its boot loader.
    if (flashdrv_write(alias, bytesOf(jumpToBootLoader)) != 0) return 1;
    bdinfo.savedBootWords = words;
    if (flashdrv_updateImg(bytesOf(bdinfo), flashdrv_getBoardInfoAddr()) == 0) return 0;
    std::puts("\nupdate bdinfo FAIL when backuping instructions!");
    return 1;
}

uint32_t writeAroundAlias(Bytes source, FlashAddress destination, FlashAddress alias) {
    const size_t before = alias - destination;
    const size_t after = before + sizeof(BootWords);
    return flashdrv_backupAndModifyBootInstructions(*readLayout<BootWords>(source, before),
                                                    alias) ||
           flashdrv_write(destination, source.first(before)) ||
           flashdrv_write(destination + after, source.subspan(after));
}

bool eraseRange(FlashAddress start, size_t size) {
    for (FlashAddress at = start; at < start + size;) {
        const auto [chip, block] = searchBlockSeq(at);
        if (at == chip.base + block.offset && !flash::eraseBlock(chip, block)) {
            std::printf("! flashdrv_eraseBlock(Chip:%td,Block:%u) failed.\n",
                        &chip - flash_chip_info.data(), block.index);
            return false;
        }
        at = chip.base + block.offset + block.size;
    }
    return true;
}

bool startsAWord(FlashAddress address) {
    if (address % 2 == 0) return true;
    std::printf("! Address 0x%08x is not the start of a flash word.\n", address);
    return false;
}

std::optional<FlashBlock> blockOf(uint32_t chip, uint32_t block) {
    return chip < flash_chip_info.size() ? flash_chip_info[chip].type->block(block) : std::nullopt;
}

}  // namespace

BoardInfo bdinfo;

uint32_t flashdrv_init() {
    const BusLock lock;
    init_flash_info();
    return flash_chip_info.size();
}

uint32_t flashdrv_loadBoardInfo() {
    return flashdrv_read(mutableBytesOf(bdinfo), flashdrv_getBoardInfoAddr());
}

uint32_t flashdrv_read(MutableBytes destination, FlashAddress source) {
    if (!liesInFlash(__func__, __LINE__, source, destination.size())) return 1;
    const BusLock lock;
    for (uint32_t i = 0; i < destination.size(); ++i) {
        const FlashAddress at = source + i;
        const uint16_t word = flash::readWord(at & ~1U);
        destination[i] = static_cast<uint8_t>(at % 2 == 0 ? word >> 8 : word);
    }
    if (const auto alias = flashdrv_isOver5xBBootInstructions(source, destination.size())) {
        flashdrv_recoverBootInstructions(destination, source, *alias);
    }
    return 0;
}

uint32_t flashdrv_write(FlashAddress destination, Bytes source) {
    if (!liesInFlash(__func__, __LINE__, destination, source.size())) return 1;
    if (!startsAWord(destination)) return 1;
    const BusLock lock;
    for (uint32_t i = 0; i < source.size(); i += 2) {
        const uint8_t low = i + 1 < source.size() ? source[i + 1] : 0xFF;
        const auto word = static_cast<uint16_t>(source[i] << 8 | low);
        if (!flash::programWord(chipAt(destination + i), destination + i, word)) return 1;
    }
    return 0;
}

uint32_t flashdrv_updateImg(Bytes source, FlashAddress destination) {
    if (!liesInFlash(__func__, __LINE__, destination, source.size())) return 1;
    if (!startsAWord(destination)) return 1;
    const auto alias = flashdrv_isOver5xBBootInstructions(destination, source.size());
    if (alias && (*alias < destination || !readLayout<BootWords>(source, *alias - destination))) {
        std::printf("! The range covers only a part of the boot vector at 0x%08x.\n", *alias);
        return 1;
    }

    const BusLock lock;
    if (!eraseRange(destination, source.size())) return 1;
    return alias ? writeAroundAlias(source, destination, *alias)
                 : flashdrv_write(destination, source);
}

uint32_t flashdrv_filewrite(std::FILE* stream, int32_t size, FlashAddress destination) {
    const BusLock lock;
    std::array<uint8_t, 4096> buffer;
    while (size > 0) {
        const auto piece = MutableBytes(buffer).first(std::min<size_t>(size, buffer.size()));
        std::ranges::fill(piece.subspan(std::fread(piece.data(), 1, piece.size(), stream)), 0xFF);
        if (flashdrv_updateImg(piece, destination) != 0) return 1;
        destination += piece.size();
        size -= static_cast<int32_t>(piece.size());
    }
    return 0;
}

uint32_t flashdrv_eraseBlock(uint32_t chip, uint32_t block) {
    const BusLock lock;
    const auto found = blockOf(chip, block);
    return found && flash::eraseBlock(flash_chip_info[chip], *found) ? 0 : 1;
}

FlashAddress flashdrv_getFlashBase() {
    return flashWindowStart;
}

FlashAddress flashdrv_getBoardInfoAddr() {
    return flash_chip_info.empty() ? 0 : settingsChip().base + settingsChip().type->boardInfoOffset;
}

FlashAddress flashdrv_getCcfgImageAddr() {
    return flash_chip_info.empty() ? 0 : settingsChip().base + settingsChip().type->configOffset();
}

FlashAddress flashdrv_getRunImageAddr() {
    return flash_chip_info.empty() ? 0 : flashWindowStart + runImageOffset;
}

uint32_t flashdrv_getRunImageCapacity() {
    const FlashAddress start = flashdrv_getRunImageAddr();
    FlashAddress end = flashdrv_getCcfgImageAddr();
    if (const FlashAddress info = flashdrv_getBoardInfoAddr(); info > start) {
        end = std::min(end, info);
    }
    return end - start;
}

uint32_t flashdrv_getTotalSize() {
    uint32_t total = 0;
    for (const Chip& chip : flash_chip_info) total += chip.type->size();
    return total;
}

FlashAddress flashdrv_getBlockBase(uint32_t chip) {
    return chip < flash_chip_info.size() ? flash_chip_info[chip].base : noSuchFlashBlock;
}

uint32_t flashdrv_getBlockOffset(uint32_t chip, uint32_t block) {
    const auto found = blockOf(chip, block);
    return found ? found->offset : noSuchFlashBlock;
}

std::optional<FlashBlock> flashdrv_getBlockSizeAndBlockOffset(uint32_t offset, uint32_t chip) {
    if (chip >= flash_chip_info.size()) return std::nullopt;
    return flash_chip_info[chip].type->blockAt(offset);
}

bool flashdrv_isBootJumpInstalled(const BootWords& words) {
    return sameBytes(words, jumpToBootLoader);
}

}  // namespace qm7
