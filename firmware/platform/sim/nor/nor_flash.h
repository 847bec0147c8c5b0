// A model of one or two NOR flash chips on a 16-bit bus, with the AMD/JEDEC and Intel command sets.
// It shares no table with the flash driver, so that each checks the other.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "base/text.h"

namespace qm7::nor {

enum class BootBlocks : uint8_t {
    None,           // Uniform 128K blocks.
    BottomUneven,   // 16K, 8K, 8K, 32K, then 64K blocks.
    TopUneven,      // The mirror image.
    BottomEight8K,  // Eight 8K blocks, then 64K blocks.
    TopEight8K,
};

struct NorPart {
    std::string_view name;
    uint16_t vendor, device;
    uint32_t megabytes;
    BootBlocks bootBlocks;

    uint32_t size() const { return megabytes << 20; }
};

std::span<const NorPart> norParts();
const NorPart* findNorPart(std::string_view name);

// What is soldered on and what is wrong with it. All zero is no chip and no fault. Processes share
// it, and a fault may be set while they run. Offsets count from the start of the first chip.
struct NorSetup {
    std::array<Text<16>, 2> parts;  // The second may be empty.
    bool hasStuckWord;              // This word ignores programming.
    uint32_t stuckWord;
    bool eraseTimesOut;
    uint32_t
        writesUntilPowerCut;  // Counts erases and programmed words down; the last is cut short.

    uint32_t totalSize() const;
};

class NorFlash {
public:
    // `cells` holds the chips' bytes end to end.
    NorFlash(NorSetup& setup, MutableBytes cells);

    uint16_t read(uint32_t offset);
    void write(uint32_t offset, uint16_t word);

    // Without power, writes do nothing.
    bool hasPower() const { return hasPower_; }

private:
    enum class Mode : uint8_t { Array, Identify, Status, Program, EraseSetup };

    struct Chip {
        const NorPart* part = nullptr;
        uint32_t start = 0;
        Mode mode = Mode::Array;
        uint8_t unlockCycles = 0;
        uint32_t busyReads = 0;  // Reads that still give busyStatus.
        uint16_t busyStatus = 0;
    };

    Chip* chipAt(uint32_t offset);
    uint16_t identify(const Chip& chip, uint32_t offset) const;
    void amdCommand(Chip& chip, uint32_t offset, uint8_t command);
    void intelCommand(Chip& chip, uint32_t offset, uint8_t command);
    void program(Chip& chip, uint32_t offset, uint16_t word);
    void erase(Chip& chip, uint32_t offset);
    void becomeBusy(Chip& chip, uint16_t finalWord);
    bool powerFailsNow();

    NorSetup& setup_;
    MutableBytes cells_;
    std::array<Chip, 2> chips_;
    bool hasPower_ = true;
};

}  // namespace qm7::nor
