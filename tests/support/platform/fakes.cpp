#include "support/fakes.h"

#include "platform/clock.h"
#include "platform/flash_bus.h"
#include "platform/kernel.h"
#include "platform/map_node.h"

namespace qm7 {

namespace fake {
namespace {

Flash theFlash;
std::optional<nor::NorFlash> chips;

std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> all;
    return all;
}

nor::NorFlash& bus() {
    if (!chips) theFlash.solder("I28F640J3A");
    return *chips;
}

const OnReset resetPlatform([] {
    clock = {};
    theSwitch = {};
    kernelLists = {};
    programs = {};
    chips.reset();
});

}  // namespace

Clock clock;
Switch theSwitch;
std::map<std::string, std::string> kernelLists;
Programs programs;

OnReset::OnReset(void (*reset)()) {
    resets().push_back(reset);
}

void resetAll() {
    for (auto reset : resets()) reset();
}

void Flash::solder(std::string_view first, std::string_view second) {
    setup = {};
    setup.parts[0] = first;
    setup.parts[1] = second;
    cells.assign(setup.totalSize(), 0xFF);
    powerCycle();
}

void Flash::powerCycle() {
    chips.emplace(setup, cells);
}

Flash& flash() {
    bus();
    return theFlash;
}

}  // namespace fake

time_t wallClock() {
    return fake::clock.start + static_cast<time_t>(fake::clock.slept.count() / 1000);
}

// Each look takes a millisecond, so that a loop that only watches the clock ends.
std::chrono::milliseconds steadyClock() {
    static std::chrono::milliseconds looks{};
    return fake::clock.slept + ++looks;
}

void sleepFor(std::chrono::milliseconds time) {
    fake::clock.slept += time;
    if (fake::clock.afterSleep) fake::clock.afterSleep();
}

void sleepUnlessSignalled(std::chrono::milliseconds time) {
    sleepFor(time);
}

int switchCommand(const char* interface, re865xIoctlBlock& block) {
    fake::theSwitch.commands.push_back(static_cast<uint32_t>(block.command));
    return fake::theSwitch.onCommand ? fake::theSwitch.onCommand({block, interface}) : 0;
}

bool flashBusOpen() {
    return true;
}

uint16_t flashBusRead(uint32_t offset) {
    return fake::bus().read(offset);
}

void flashBusWrite(uint32_t offset, uint16_t word) {
    fake::bus().write(offset, word);
}

void flashBusLock() {}

void flashBusUnlock() {}

std::optional<std::string> readKernelList(const char* list) {
    const auto found = fake::kernelLists.find(list);
    return found == fake::kernelLists.end() ? std::nullopt : std::optional(found->second);
}

Mapping rtl865x_kmmap(uint32_t address, size_t length) {
    return mapNode(fake::kernelMemoryFile, address - 0x80000000, length);
}

}  // namespace qm7
