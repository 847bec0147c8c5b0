// The platform that unit tests run on. Every test starts with all of it as new, and with an empty
// /var that has /var/run, /var/tmp and /var/ppp.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/process.h"
#include "platform/sim/nor/nor_flash.h"
#include "platform/switch_port.h"

namespace qm7::fake {

// Sleeps return at once and move the clock on.
struct Clock {
    time_t start = 1704067200;  // Monday, 1 January 2024, 00:00 UTC.
    std::chrono::milliseconds slept{};
    std::function<void()> afterSleep;

    void set(time_t now) { start = now - slept.count() / 1000; }
};
extern Clock clock;

// A command as the driver is given it. What its words point to lives only during the call.
struct SwitchCall : re865xIoctlBlock {
    std::string interface;

    uintptr_t& slot(size_t index) const { return reinterpret_cast<uintptr_t*>(w1)[index]; }
    template <typename T>
    T& pointee(size_t index) const {
        return *reinterpret_cast<T*>(slot(index));
    }
};

struct Switch {
    std::vector<uint32_t> commands;
    // Sees each call, may write its outputs, and returns the ioctl's status. Without it, and
    // unless it writes the result word, every command succeeds.
    std::function<int(const SwitchCall&)> onCommand;
};
extern Switch theSwitch;

// An erased I28F640J3A, unless a test solders on something else.
struct Flash {
    nor::NorSetup setup{};
    std::vector<uint8_t> cells;

    void solder(std::string_view first, std::string_view second = "");
    void powerCycle();
};
Flash& flash();

// By the paths of platform/kernel.h. Kernel memory is the file below, from 0x80000000.
extern std::map<std::string, std::string> kernelLists;
inline constexpr char kernelMemoryFile[] = "/var/kernel-memory";

// Outside programs are recorded as their words, with " &" behind one run in the background.
struct Programs {
    std::vector<std::string> lines;
    std::function<int(const CommandLine&, const RunOptions&)> onRun;  // Gives the exit status.
};
extern Programs programs;

// A fake that keeps state defines one of these, to be made new before each test.
struct OnReset {
    explicit OnReset(void (*reset)());
};
void resetAll();

}  // namespace qm7::fake
