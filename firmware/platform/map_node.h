// Shared by both sides of the platform: mapping a range of a memory device.
#pragma once

#include <cstdio>

#include "base/file.h"
#include "base/shared_memory.h"

namespace qm7 {

inline Mapping mapNode(const std::string& path, uint32_t offset, size_t length) {
    const Fd node = openFile(path, O_RDWR | O_SYNC);
    if (!node) std::puts("open fail");
    Mapping mapping = mapShared(node.get(), offset, length);
    if (!mapping) std::fputs("MAP FAIL\n", stderr);
    return mapping;
}

}  // namespace qm7
