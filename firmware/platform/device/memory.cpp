// The flash window and the kernel's memory, both reached by mapping a device node.
#include <sys/file.h>

#include "platform/flash_bus.h"
#include "platform/kernel.h"
#include "platform/map_node.h"

namespace qm7 {
namespace {

constexpr char physicalMemory[] = "/dev/mem";

volatile uint16_t* __flash_base = nullptr;
Fd busLock;

Mapping rtl865x_mmap(uint32_t physicalAddress, size_t length) {
    return mapNode(physicalMemory, physicalAddress, length);
}

}  // namespace

bool flashBusOpen() {
    __flash_base =
        static_cast<uint16_t*>(rtl865x_mmap(flashWindowStart, flashWindowSize).release());
    busLock = openFile(physicalMemory, O_RDONLY);
    return __flash_base && busLock;
}

uint16_t flashBusRead(uint32_t offset) {
    return __flash_base[offset / 2];
}

void flashBusWrite(uint32_t offset, uint16_t word) {
    __flash_base[offset / 2] = word;
}

void flashBusLock() {
    retryOnSignal([] { return flock(busLock.get(), LOCK_EX); });
}

void flashBusUnlock() {
    flock(busLock.get(), LOCK_UN);
}

std::optional<std::string> readKernelList(const char* list) {
    return readFile(list);
}

Mapping rtl865x_kmmap(uint32_t address, size_t length) {
    return mapNode("/dev/node1", address, length);
}

}  // namespace qm7
