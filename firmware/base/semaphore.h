// System V semaphores as locks between processes. Every take carries the undo flag, so the kernel
// frees the lock of a holder that dies. No semaphore is ever removed: someone may be waiting on it.
#pragma once

#include <sys/types.h>

namespace qm7 {

struct SemLock {
    int id = -1;
    key_t key = 0;
};

// Creates the lock free, or opens it as it is. Its id, or -1.
int bv_lock_create(key_t key, SemLock& lock);
// 0 or -1. A signal does not end the wait.
[[nodiscard]] int bv_lock(const SemLock& lock);
int bv_unlock(const SemLock& lock);
int bv_lock_close(SemLock& lock);

// Holds the lock of `lock.key` while it lives; false when it could not be taken. The handle is
// opened on first use and stays open, so that a later take costs one system call.
class SemGuard {
public:
    explicit SemGuard(SemLock& lock);
    SemGuard(const SemGuard&) = delete;
    SemGuard& operator=(const SemGuard&) = delete;
    ~SemGuard();

    explicit operator bool() const { return held_; }

private:
    SemLock& lock_;
    bool held_;
};

}  // namespace qm7
