/*
 * Keeps one ring of text records per log module in a mapped file that serves as kernel memory. The
 * constructor sets up the rings and publishes their offsets; append writes a record byte by byte
 * and drops the oldest ones when space runs out.
 */
#include "sim/switch/log_rings.h"

#include <unistd.h>

#include <bit>
#include <filesystem>

#include "base/endian.h"
#include "base/file.h"
#include "base/strings.h"
#include "platform/kernel.h"
#include "platform/sim/board_files.h"

namespace qm7::sim {
namespace {

constexpr uint32_t ringSpacing = 0x4000;
constexpr uint32_t modules[] = {2, 4, 8, 16};
constexpr size_t memorySize = ringSpacing * (std::size(modules) + 1);

// Each record is a session tag, a line and a NUL.
struct Ring {
    Be32 size, start, end;
    char text[16000];
};

// Module 2 gives 0x4000 and module 16 gives 0x10000; no ring lies at 0, hence the extra space in
// memorySize.
uint32_t addressOf(uint32_t module) {
    return ringSpacing * std::countr_zero(module);
}

Ring& ringOf(const Mapping& memory, uint32_t module) {
    return *reinterpret_cast<Ring*>(static_cast<char*>(memory.get()) + addressOf(module));
}

void dropOldestRecord(Ring& ring) {
    uint32_t at = ring.start % sizeof ring.text;
    for (size_t left = sizeof ring.text; left > 0 && ring.text[at] != '\0'; --left) {
        at = (at + 1) % sizeof ring.text;
    }
    ring.start = (at + 1) % sizeof ring.text;
}

}  // namespace

LogRings::LogRings() {
    const std::filesystem::path list = concat(simwire::kernelFolder, logRingList);
    std::filesystem::create_directories(list.parent_path());
    const Fd file = openFile(simwire::kernelMemoryFile, O_RDWR | O_CREAT | O_TRUNC);
    if (ftruncate(file.get(), memorySize) == 0) memory_ = mapShared(file.get(), 0, memorySize);
    if (!memory_) return;

    std::string addresses = "0";
    for (uint32_t module : modules) {
        // The truncated file reads as zeros, so start and end are equal, which means empty.
        ringOf(memory_, module).size = sizeof(Ring::text);
        appendf(addresses, " %x", addressOf(module));
    }
    publishFile(list, addresses + "\n");
}

void LogRings::append(uint32_t module, std::string_view line) {
    if (!memory_) return;
    Ring& ring = ringOf(memory_, module);
    for (char c : concat("0", line, "\n") + '\0') {
        const uint32_t at = ring.end % sizeof ring.text;
        const uint32_t next = (at + 1) % sizeof ring.text;
        // One byte stays free, since a full ring with end equal to start would look empty.
        if (next == ring.start) dropOldestRecord(ring);
        ring.text[at] = c;
        ring.end = next;
    }
}

}  // namespace qm7::sim
