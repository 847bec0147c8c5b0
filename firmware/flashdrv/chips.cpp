#include "flashdrv/chips.h"

namespace qm7::flash {
namespace {

using enum Boot;

constexpr uint32_t K = 1024;
constexpr uint32_t bootAreaSize = 64 * K;

constexpr BlockRun unevenBottom[] = {{1, 16 * K}, {2, 8 * K}, {1, 32 * K}};
constexpr BlockRun unevenTop[] = {{1, 32 * K}, {2, 8 * K}, {1, 16 * K}};
constexpr BlockRun even[] = {{8, 8 * K}};

constexpr ChipType chipTypes[] = {
    {"AM29LV800BB", {0x225B}, 1, Bottom, unevenBottom, 0x4000},
    {"AM29LV800BT", {0x22DA}, 1, Top, unevenTop, 0xF8000},
    {"AM29LV160BB", {0x2249}, 2, Bottom, unevenBottom, 0x4000},
    {"AM29LV160BT", {0x22C4}, 2, Top, unevenTop, 0x1F8000},
    {"AM29LV320DB", {0x22F9, 0x00C8}, 4, Bottom, even, 0x4000},
    {"AM29LV320DT", {0x22F6, 0x00C9}, 4, Top, even, 0x3F8000},
    {"M29W320DB", {0x22CB}, 4, Bottom, unevenBottom, 0x4000, false, 0x20},
    {"M29W320DT", {0x22CA}, 4, Top, unevenTop, 0x3FA000},
    {"MX29LV320AB", {0x22A8, 0x227E}, 4, Bottom, even, 0x4000, true},
    {"MX29LV320AT", {0x22A7}, 4, Top, even, 0x3FA000},
    {"MX29LV640BB", {0x22CB}, 8, Bottom, even, 0x4000},
    {"MX29LV640BT", {0x22C9}, 8, Top, even, 0x7FE000, true},
    {"I28F160C3B", {0x88C3}, 2, Bottom, even, 0x4000},
    {"I28F320C3B", {0x88C5}, 4, Bottom, even, 0x4000, true},
    {"I28F320J3A", {0x0016}, 4, Uniform, {}, 0x3C0000, true},
    {"I28F640J3A", {0x0017}, 8, Uniform, {}, 0x7C0000},
    {"I28F128J3A", {0x0018}, 16, Uniform, {}, 0xFC0000, true},
};

// The first block, from offset 0 upwards, that `wanted` accepts.
template <typename Wanted>
std::optional<FlashBlock> findBlock(const ChipType& chip, Wanted wanted) {
    const uint32_t mainSize = chip.boot == Uniform ? 128 * K : 64 * K;
    const uint32_t mainArea = chip.size() - (chip.boot == Uniform ? 0 : bootAreaSize);
    const BlockRun mainBlocks[] = {{mainArea / mainSize, mainSize}};
    std::span<const BlockRun> areas[] = {chip.bootBlocks, mainBlocks};
    if (chip.boot == Top) std::swap(areas[0], areas[1]);

    FlashBlock block{};
    for (const auto& area : areas) {
        for (const BlockRun& run : area) {
            block.size = run.size;
            for (uint32_t i = 0; i < run.count; ++i, ++block.index, block.offset += run.size) {
                if (wanted(block)) return block;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// The image needs 128K in blocks of its own, which no boot area offers: it takes the highest main
// blocks, as far from the run-time image as the chip allows.
uint32_t ChipType::configOffset() const {
    return size() - (boot == Top ? bootAreaSize : 0) - ccfgImageSize;
}

std::optional<FlashBlock> ChipType::blockAt(uint32_t offset) const {
    return findBlock(*this, [=](const FlashBlock& b) { return offset < b.offset + b.size; });
}

std::optional<FlashBlock> ChipType::block(uint32_t index) const {
    return findBlock(*this, [=](const FlashBlock& b) { return b.index == index; });
}

const ChipType* findChipType(uint16_t vendorId, uint16_t deviceId) {
    for (const ChipType& type : chipTypes) {
        if (deviceId != 0 && std::ranges::count(type.deviceIds, deviceId) != 0 &&
            (type.onlyVendor == 0 || type.onlyVendor == vendorId)) {
            return &type;
        }
    }
    return nullptr;
}

}  // namespace qm7::flash
