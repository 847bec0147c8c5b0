#include "flashdrv/commands.h"

#include "platform/clock.h"
#include "platform/flash_bus.h"

namespace qm7::flash {
namespace {

constexpr uint16_t intelVendor = 0x89;
constexpr uint16_t continuationVendor = 0x7F1C;
constexpr uint16_t jedecVendors[] = {0x01, 0xC2, 0x20, 0x1F, 0x04};

constexpr uint32_t firstUnlock = 0xAAA, secondUnlock = 0x554;
constexpr uint32_t deviceIdOffset = 2;

namespace jedec {
enum : uint16_t { Reset = 0xF0, Autoselect = 0x90, Program = 0xA0, Erase = 0x80, Block = 0x30 };
}
namespace intel {
enum : uint16_t {
    ReadArray = 0xFF,
    Identify = 0x90,
    ClearStatus = 0x50,
    ReadStatus = 0x70,
    Program = 0x40,
    Erase = 0x20,
    Confirm = 0xD0,
};
}

constexpr uint16_t erased = 0xFFFF;
constexpr uint16_t readyBit = 0x80;
constexpr uint16_t errorBits = 0x7F;
constexpr auto pollLimit = 4s;
constexpr auto retryPause = 1s;
constexpr int triesPerWord = 3;

void store(FlashAddress address, std::initializer_list<uint16_t> words) {
    for (uint16_t word : words) flashBusWrite(address - flashWindowStart, word);
}

void unlock(FlashAddress base) {
    store(base + firstUnlock, {0xAA});
    store(base + secondUnlock, {0x55});
}

void jedecCommand(FlashAddress base, uint16_t command) {
    unlock(base);
    store(base + firstUnlock, {command});
}

uint16_t jedecId(FlashAddress base, uint32_t offset) {
    jedecCommand(base, jedec::Reset);
    jedecCommand(base, jedec::Autoselect);
    const uint16_t id = readWord(base + offset);
    jedecCommand(base, jedec::Reset);
    return id;
}

uint16_t intelId(FlashAddress base, uint32_t offset) {
    store(base + firstUnlock, {intel::ReadArray, intel::Identify});
    const uint16_t id = readWord(base + offset);
    store(base + firstUnlock, {intel::ReadArray});
    return id;
}

// The first word read whose bit 7 equals that of `expected`; nothing after the time limit.
std::optional<uint16_t> pollUntilDone(FlashAddress address, uint16_t expected) {
    std::optional<std::chrono::milliseconds> start;
    for (bool late = false;;) {
        const uint16_t word = readWord(address);
        if (((word ^ expected) & readyBit) == 0) return word;
        // The chip gets a look after the deadline: this process may have been the slow one.
        if (late) return std::nullopt;
        const auto now = steadyClock();
        if (!start) start = now;
        late = now - *start >= pollLimit;
    }
}

bool tryToProgram(const Chip& chip, FlashAddress address, uint16_t word) {
    flashdrv_reset(chip, address);
    if (const uint16_t before = readWord(address); before != erased) {
        std::printf(
            "Warning! Write flash failed: content of address(0x%08x) is NOT 0xffff (0x%04x), go "
            "ahead.\n",
            address, before);
    }

    const bool isIntel = chip.vendorId == intelVendor;
    if (isIntel) {
        store(address,
              {intel::ReadArray, intel::ClearStatus, intel::Program, word, intel::ReadStatus});
    } else {
        jedecCommand(chip.base, jedec::Program);
        store(address, {word});
    }
    const bool done = pollUntilDone(address, isIntel ? readyBit : word).has_value();
    flashdrv_reset(chip, address);
    if (!done) {
        std::printf("\nWarning! Address 0x%08x write timeout, retry again.\n", address);
        return false;
    }

    const uint16_t after = readWord(address);
    if (after == word) return true;
    std::printf("\nWarning! Address %x write fatal (Expected:0x%04x, Read:0x%04x), retry again.\n",
                address, word, after);
    return false;
}

}  // namespace

uint16_t readWord(FlashAddress address) {
    return flashBusRead(address - flashWindowStart);
}

uint16_t GetVendorID(FlashAddress base) {
    const uint16_t vendor = jedecId(base, 0);
    if (std::ranges::count(jedecVendors, vendor) != 0) return vendor;
    if (jedecId(base, 0x100) == 0x7F && jedecId(base, 0x200) == 0x1C) return continuationVendor;
    return intelId(base, 0) == intelVendor ? intelVendor : 0;
}

uint16_t GetDeviceId(FlashAddress base, uint16_t vendorId) {
    return vendorId == intelVendor ? intelId(base, deviceIdOffset) : jedecId(base, deviceIdOffset);
}

void flashdrv_reset(const Chip& chip, FlashAddress address) {
    if (chip.vendorId == intelVendor) {
        store(address, {intel::ClearStatus, intel::ReadArray});
    } else {
        jedecCommand(chip.base, jedec::Reset);
    }
}

bool eraseBlock(const Chip& chip, const FlashBlock& block) {
    const FlashAddress address = chip.base + block.offset;
    const bool isIntel = chip.vendorId == intelVendor;
    flashdrv_reset(chip, address);
    if (isIntel) {
        store(address, {intel::ReadArray, intel::ClearStatus, intel::Erase, intel::Confirm,
                        intel::ReadStatus});
    } else {
        jedecCommand(chip.base, jedec::Erase);
        unlock(chip.base);
        store(address, {jedec::Block});
    }

    const auto status = pollUntilDone(address, readyBit);
    if (!status) {
        std::printf("\n! Block number %u (%#x) erase timeout.\n", block.index, address);
    } else if (isIntel && (*status & errorBits) != 0) {
        std::printf("\nWarning! Status Register is NOT clean: 0x%04x.\n", *status & errorBits);
    }
    flashdrv_reset(chip, address);
    return status.has_value();
}

bool programWord(const Chip& chip, FlashAddress address, uint16_t word) {
    for (int tries = 1; !tryToProgram(chip, address, word); ++tries) {
        if (tries == triesPerWord) {
            std::printf("! Address 0x%08x cannot be written, giving up.\n", address);
            return false;
        }
        sleepFor(retryPause);
    }
    return true;
}

}  // namespace qm7::flash
