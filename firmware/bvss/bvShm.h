// The shared segments of the parental controls, and the one way to work in them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>

#include "base/semaphore.h"

namespace qm7 {

inline constexpr key_t urlStatisticKey = 1922;
inline constexpr key_t urlConfigKey = 1924;
inline constexpr key_t urlCacheKey = 1926;
inline constexpr key_t requestQueueKey = 6405;
inline constexpr key_t upInfoKey = 1911;

// The id of the segment, created zero-filled when it is missing. -1 on failure, and when the
// existing one is too small.
int shm_init(key_t key, size_t size);
// Null on failure.
void* shm_attach(int id);
int shm_detach(void* address);
// Marks the segment for removal; the next use makes a new one.
int shm_fini(int id);

// An operation normally attaches its segment and detaches it again, which costs several times as
// much as the rest of it. From now on this process and its children keep their attachments. They
// still notice a removed segment, but its memory stays until they next look or end.
void keepSegmentsAttached();

// What a process remembers of a segment from one operation to the next.
struct GuardedSegment {
    constexpr explicit GuardedSegment(key_t segmentKey)
        : key(segmentKey), lock{.key = segmentKey + 1} {}

    key_t key;
    SemLock lock;
    int id = -1;  // Of the segment at `address`.
    void* address = nullptr;
};

// One operation's use of a segment: attached and locked while this lives. False when either
// failed, and the operation must then fail too. Never hold two.
class SegmentAccess {
public:
    SegmentAccess(GuardedSegment& segment, size_t size);
    SegmentAccess(const SegmentAccess&) = delete;
    SegmentAccess& operator=(const SegmentAccess&) = delete;
    ~SegmentAccess();

    explicit operator bool() const { return guard_ && *guard_; }
    void* address() const { return segment_.address; }

private:
    GuardedSegment& segment_;
    std::optional<SemGuard> guard_;
};

// The same for a segment that holds one T.
template <typename T>
class Locked : public SegmentAccess {
public:
    explicit Locked(GuardedSegment& segment) : SegmentAccess(segment, sizeof(T)) {}

    T& operator*() const { return *static_cast<T*>(address()); }
    T* operator->() const { return static_cast<T*>(address()); }
};

}  // namespace qm7
