#include "base/semaphore.h"

#include <sched.h>
#include <sys/sem.h>

#include "base/fd.h"

namespace qm7 {
namespace {

constexpr int everyone = 0666;
constexpr int triesBeforeSleeping = 16;

// The argument of semctl, which its callers must declare.
union SemArgument {
    int value;
    void* buffer;
};

int add(const SemLock& lock, short amount, short flags = SEM_UNDO) {
    sembuf operation{0, amount, flags};
    return retryOnSignal([&] { return semop(lock.id, &operation, 1); });
}

bool take(SemLock& lock) {
    if (lock.id >= 0 && bv_lock(lock) == 0) return true;
    return bv_lock_create(lock.key, lock) >= 0 && bv_lock(lock) == 0;
}

}  // namespace

int bv_lock_create(key_t key, SemLock& lock) {
    lock = {semget(key, 1, IPC_CREAT | IPC_EXCL | everyone), key};
    if (lock.id < 0) {
        lock.id = semget(key, 1, 0);
    } else if (semctl(lock.id, 0, SETVAL, SemArgument{.value = 1}) != 0) {
        lock.id = -1;
    }
    return lock.id;
}

int bv_lock(const SemLock& lock) {
    // The kernel hands a freed lock to a sleeper, who then holds it for as long as waking up takes;
    // so one sleeper makes a queue of them. The locks are held for microseconds: try again first.
    for (int tries = 0; tries < triesBeforeSleeping; ++tries) {
        if (add(lock, -1, SEM_UNDO | IPC_NOWAIT) == 0) return 0;
        if (errno != EAGAIN) return -1;
        sched_yield();
    }
    return add(lock, -1);
}

int bv_unlock(const SemLock& lock) {
    return add(lock, 1);
}

int bv_lock_close(SemLock& lock) {
    lock.id = -1;
    return 0;
}

SemGuard::SemGuard(SemLock& lock) : lock_(lock), held_(take(lock)) {}

SemGuard::~SemGuard() {
    if (held_) bv_unlock(lock_);
}

}  // namespace qm7
