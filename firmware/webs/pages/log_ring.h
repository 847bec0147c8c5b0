// The rings that hold the event logs. syslogd and the switch driver write them, without a lock.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/endian.h"

namespace qm7 {

// The bits of LogCfgParam::module. All but the system log are kept by the kernel.
enum LogModule : uint32_t {
    LOG_SYSTEM = 1,
    LOG_ACL = 2,
    LOG_DOS = 4,
    LOG_URL_FILTER = 8,
    LOG_NEW_CONNECTION = 16,
};

struct LogRing {
    Be32 size;        // Of the part of `text` that the writer uses.
    Be32 start, end;  // An end below the start means that the text wraps.
    std::array<char, 16004> text;

    // The bytes from start to end, whatever the three words hold.
    std::string contents() const;
    void clear() { start = end = 0; }
};
static_assert(sizeof(LogRing) == 16016);

using MappedLog = std::unique_ptr<LogRing, void (*)(LogRing*)>;

// Null when the module has no ring or it cannot be mapped.
MappedLog map_log_buffer(uint32_t module);

// The finished lines of the module's ring, oldest first.
std::vector<std::string> logLines(const LogRing& ring, uint32_t module);

}  // namespace qm7
