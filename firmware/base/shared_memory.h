// Memory shared with other processes: System V segments and mapped files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qm7 {

struct DetachSegment {
    void operator()(void* address) const;
};
template <typename T>
using Attached = std::unique_ptr<T, DetachSegment>;

// Attaches a segment for reading and writing, creating it zero-filled when it is the first to
// ask. Null on failure.
void* attachSegment(key_t key, size_t size, mode_t mode);

template <typename T>
Attached<T> attachSegment(key_t key, mode_t mode = 0666) {
    return Attached<T>(static_cast<T*>(attachSegment(key, sizeof(T), mode)));
}

struct Unmap {
    size_t size = 0;
    void operator()(void* address) const;
};
using Mapping = std::unique_ptr<void, Unmap>;

// A shared read/write mapping of an open file; null on failure. `offset` need not start a page.
Mapping mapShared(int fd, uint64_t offset, size_t size);

}  // namespace qm7
