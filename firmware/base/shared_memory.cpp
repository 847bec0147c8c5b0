#include "base/shared_memory.h"

#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>

namespace qm7 {

void DetachSegment::operator()(void* address) const {
    shmdt(address);
}

void* attachSegment(key_t key, size_t size, mode_t mode) {
    const int id = shmget(key, size, IPC_CREAT | static_cast<int>(mode));
    if (id < 0) return nullptr;
    void* address = shmat(id, nullptr, 0);
    return reinterpret_cast<intptr_t>(address) == -1 ? nullptr : address;
}

void Unmap::operator()(void* address) const {
    const size_t lead = reinterpret_cast<uintptr_t>(address) % getpagesize();
    munmap(static_cast<char*>(address) - lead, size + lead);
}

Mapping mapShared(int fd, uint64_t offset, size_t size) {
    const size_t lead = offset % getpagesize();
    void* start = mmap64(nullptr, size + lead, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                         static_cast<off64_t>(offset - lead));
    if (start == MAP_FAILED) return nullptr;
    return Mapping(static_cast<char*>(start) + lead, Unmap{size});
}

}  // namespace qm7
