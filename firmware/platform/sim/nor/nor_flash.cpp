#include "platform/sim/nor/nor_flash.h"

#include <algorithm>
#include <utility>

namespace qm7::nor {
namespace {

using enum BootBlocks;

constexpr uint16_t amd = 0x01, st = 0x20, macronix = 0xC2, intel = 0x89, eon = 0x7F1C;

constexpr NorPart parts[] = {
    {"AM29LV800BB", amd, 0x225B, 1, BottomUneven},
    {"AM29LV800BT", amd, 0x22DA, 1, TopUneven},
    {"AM29LV160BB", amd, 0x2249, 2, BottomUneven},
    {"AM29LV160BT", amd, 0x22C4, 2, TopUneven},
    {"AM29LV320DB", amd, 0x22F9, 4, BottomEight8K},
    {"AM29LV320DT", amd, 0x22F6, 4, TopEight8K},
    {"M29W320DB", st, 0x22CB, 4, BottomUneven},
    {"M29W320DT", st, 0x22CA, 4, TopUneven},
    {"MX29LV320AB", macronix, 0x22A8, 4, BottomEight8K},
    {"MX29LV320AT", macronix, 0x22A7, 4, TopEight8K},
    {"MX29LV640BB", macronix, 0x22CB, 8, BottomEight8K},
    {"MX29LV640BT", macronix, 0x22C9, 8, TopEight8K},
    {"I28F160C3B", intel, 0x88C3, 2, BottomEight8K},
    {"I28F320C3B", intel, 0x88C5, 4, BottomEight8K},
    {"I28F320J3A", intel, 0x0016, 4, None},
    {"I28F640J3A", intel, 0x0017, 8, None},
    {"I28F128J3A", intel, 0x0018, 16, None},
    // A second source that names its vendor by a continuation code, and a part that the driver
    // does not know.
    {"EN29LV160B", eon, 0x2249, 2, BottomUneven},
    {"AM29LV400BB", amd, 0x22BA, 1, BottomUneven},
};

constexpr uint32_t K = 1024;
constexpr uint16_t ready = 0x80;
constexpr uint16_t floatingBus = 0xFFFF;

// Blocks are aligned to their size, so the size says where the block of `offset` starts.
uint32_t blockSizeAt(const NorPart& part, uint32_t offset) {
    if (part.bootBlocks == None) return 128 * K;
    const bool top = part.bootBlocks == TopUneven || part.bootBlocks == TopEight8K;
    const uint32_t fromBootEnd = top ? part.size() - 1 - offset : offset;
    if (fromBootEnd >= 64 * K) return 64 * K;
    if (part.bootBlocks == BottomEight8K || part.bootBlocks == TopEight8K) return 8 * K;
    if (fromBootEnd < 16 * K) return 16 * K;
    return fromBootEnd < 32 * K ? 8 * K : 32 * K;
}

}  // namespace

std::span<const NorPart> norParts() {
    return parts;
}

const NorPart* findNorPart(std::string_view name) {
    const auto* part = std::ranges::find(parts, name, &NorPart::name);
    return part == std::end(parts) ? nullptr : part;
}

uint32_t NorSetup::totalSize() const {
    uint32_t size = 0;
    for (const auto& name : parts) {
        if (const NorPart* part = findNorPart(name)) size += part->size();
    }
    return size;
}

NorFlash::NorFlash(NorSetup& setup, MutableBytes cells) : setup_(setup), cells_(cells) {
    uint32_t start = 0;
    for (size_t i = 0; i < chips_.size(); ++i) {
        const NorPart* part = findNorPart(setup.parts[i]);
        if (!part || start + part->size() > cells.size()) break;
        chips_[i] = {part, start};
        start += part->size();
    }
}

NorFlash::Chip* NorFlash::chipAt(uint32_t offset) {
    for (Chip& chip : chips_) {
        if (chip.part && offset - chip.start < chip.part->size()) return &chip;
    }
    return nullptr;
}

uint16_t NorFlash::read(uint32_t offset) {
    Chip* chip = chipAt(offset);
    if (!chip) return floatingBus;
    if (chip->busyReads > 0) {
        --chip->busyReads;
        return chip->busyStatus;
    }
    if (chip->mode == Mode::Identify) return identify(*chip, offset - chip->start);
    if (chip->mode == Mode::Status) return ready;
    return static_cast<uint16_t>(cells_[offset & ~1U] << 8 | cells_[offset | 1]);
}

uint16_t NorFlash::identify(const Chip& chip, uint32_t offset) const {
    if (offset == 2) return chip.part->device;
    if (chip.part->vendor == eon) return offset == 0x200 ? eon & 0xFF : eon >> 8;
    return offset == 0 ? chip.part->vendor : 0;
}

void NorFlash::write(uint32_t offset, uint16_t word) {
    Chip* chip = chipAt(offset);
    if (!chip || !hasPower_) return;
    if (chip->mode == Mode::Program) {
        program(*chip, offset & ~1U, word);
    } else if (chip->part->vendor == intel) {
        intelCommand(*chip, offset, static_cast<uint8_t>(word));
    } else {
        amdCommand(*chip, offset, static_cast<uint8_t>(word));
    }
}

void NorFlash::amdCommand(Chip& chip, uint32_t offset, uint8_t command) {
    const uint32_t address = offset - chip.start;
    if (command == 0xF0) {
        chip = {chip.part, chip.start};
    } else if (chip.busyReads > 0) {
        return;
    } else if (chip.unlockCycles == 0 && address == 0xAAA && command == 0xAA) {
        chip.unlockCycles = 1;
    } else if (chip.unlockCycles == 1 && address == 0x554 && command == 0x55) {
        chip.unlockCycles = 2;
    } else {
        const bool unlocked = std::exchange(chip.unlockCycles, 0) == 2;
        const Mode before = std::exchange(chip.mode, Mode::Array);
        if (!unlocked) return;
        if (before == Mode::EraseSetup) {
            if (command == 0x30) erase(chip, offset);
        } else if (address == 0xAAA) {
            if (command == 0x90) chip.mode = Mode::Identify;
            if (command == 0xA0) chip.mode = Mode::Program;
            if (command == 0x80) chip.mode = Mode::EraseSetup;
        }
    }
}

void NorFlash::intelCommand(Chip& chip, uint32_t offset, uint8_t command) {
    if (chip.mode == Mode::EraseSetup) {
        chip.mode = Mode::Status;
        if (command == 0xD0) erase(chip, offset);
        return;
    }
    switch (command) {
        case 0xFF: chip = {chip.part, chip.start}; break;
        case 0x90: chip.mode = Mode::Identify; break;
        case 0x70: chip.mode = Mode::Status; break;
        case 0x40: chip.mode = Mode::Program; break;
        case 0x20: chip.mode = Mode::EraseSetup; break;
        default: break;
    }
}

void NorFlash::program(Chip& chip, uint32_t offset, uint16_t word) {
    becomeBusy(chip, word);
    if (powerFailsNow()) word |= 0x00FF;
    if (setup_.hasStuckWord && setup_.stuckWord == offset) return;
    cells_[offset] &= word >> 8;
    cells_[offset + 1] &= word & 0xFF;
}

void NorFlash::erase(Chip& chip, uint32_t offset) {
    becomeBusy(chip, 0xFFFF);
    if (setup_.eraseTimesOut) {
        chip.busyReads = UINT32_MAX;
        return;
    }
    const uint32_t size = blockSizeAt(*chip.part, offset - chip.start);
    std::ranges::fill(cells_.subspan(offset & ~(size - 1), powerFailsNow() ? size / 2 : size),
                      0xFF);
}

// An Intel chip reports through its status register; the others invert bit 7 until they are done.
void NorFlash::becomeBusy(Chip& chip, uint16_t finalWord) {
    const bool isIntel = chip.part->vendor == intel;
    chip.mode = isIntel ? Mode::Status : Mode::Array;
    chip.busyReads = 1;
    chip.busyStatus = isIntel ? 0 : ~finalWord & ready;
}

bool NorFlash::powerFailsNow() {
    if (setup_.writesUntilPowerCut != 0 && --setup_.writesUntilPowerCut == 0) hasPower_ = false;
    return !hasPower_;
}

}  // namespace qm7::nor
