#include "bvss/bvShm.h"

#include <sys/shm.h>

#include <cstdint>
#include <utility>

namespace qm7 {
namespace {

bool keepAttached = false;

void detach(GuardedSegment& segment) {
    shm_detach(std::exchange(segment.address, nullptr));
}

}  // namespace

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

void keepSegmentsAttached() {
    keepAttached = true;
}

// Attaching and detaching are slow, so they stay outside the lock.
SegmentAccess::SegmentAccess(GuardedSegment& segment, size_t size) : segment_(segment) {
    // The kernel gives no new segment the id of one that is still attached.
    const int id = shm_init(segment.key, size);
    if (std::exchange(segment.id, id) != id) detach(segment);
    if (!segment.address) segment.address = shm_attach(id);
    if (segment.address) guard_.emplace(segment.lock);
}

SegmentAccess::~SegmentAccess() {
    guard_.reset();
    if (!keepAttached) detach(segment_);
}

}  // namespace qm7
