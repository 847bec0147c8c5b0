#include "bvss/bvShm.h"

#include <sys/shm.h>

#include <cstdint>

namespace qm7 {

int shm_init(key_t key, size_t size) {
    // Without IPC_EXCL the kernel finds or creates in one step, so there is no race to lose.
    return shmget(key, size, IPC_CREAT | 0666);
}

void* shm_attach(int id) {
    void* address = shmat(id, nullptr, 0);
    return reinterpret_cast<intptr_t>(address) == -1 ? nullptr : address;
}

int shm_detach(void* address) {
    return address ? shmdt(address) : 0;
}

int shm_fini(int id) {
    return shmctl(id, IPC_RMID, nullptr);
}

// Attaching and detaching cost far more than any operation, so they stay outside the lock.
SegmentAccess::SegmentAccess(GuardedSegment& segment, size_t size)
    : address_(shm_attach(shm_init(segment.key, size))) {
    if (address_) guard_.emplace(segment.lock);
}

SegmentAccess::~SegmentAccess() {
    guard_.reset();
    shm_detach(address_);
}

}  // namespace qm7
