// Where firmware running on the virtual router meets its board. qm7sim provides these files.
#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>

namespace qm7::simwire {

inline constexpr char boardFolder[] = "/.board";

// A BoardClock. Its presence is what tells a program that it runs on a board.
inline constexpr char clockFile[] = "/.board/clock";
// The bytes of the flash chips, end to end, and the NorSetup (nor/nor_flash.h) that describes them.
inline constexpr char flashFile[] = "/.board/flash.bin";
inline constexpr char flashSetupFile[] = "/.board/flash.setup";
// Stands for "/" in the paths of platform/kernel.h: /.board/kernel/proc/log_module.
inline constexpr char kernelFolder[] = "/.board/kernel";
// Kernel memory; the file's first byte has the address kernelMemoryStart.
inline constexpr char kernelMemoryFile[] = "/.board/kernel/memory";
inline constexpr uint32_t kernelMemoryStart = 0x80000000;
// Exists while "ath0" does, with a file for each setting; "stations" has lines of "TIME MAC".
inline constexpr char accessPointFolder[] = "/.board/radio/ath0";
// While it exists the radio is dead. Loading the driver again removes it.
inline constexpr char radioDeadFile[] = "/.board/radio/dead";
// A FIFO. One byte written to it makes the board lose power at once.
inline constexpr char powerCutFile[] = "/.board/power-cut";

// The board's time runs `speed` times as fast as the host's. Mapped by every process.
struct BoardClock {
    int64_t speed;
    int64_t hostStartNs;
    std::atomic<int64_t> wallOffsetMs;

    static int64_t hostNs() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    }
    void start(int64_t timesAsFast) {
        speed = timesAsFast;
        hostStartNs = hostNs();
    }
    int64_t steadyMs() const { return (hostNs() - hostStartNs) / 1000 * speed / 1000; }
    int64_t wallMs() const { return steadyMs() + wallOffsetMs; }
    void setWallMs(int64_t sinceEpoch) { wallOffsetMs = sinceEpoch - steadyMs(); }
};

}  // namespace qm7::simwire
