#include "webs/reference/server/memory.h"

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>

#include "base/pid_file.h"
#include "board/daemons.h"
#include "board/system_log.h"
#include "platform/clock.h"

namespace qm7::reference {
namespace {

constexpr size_t smallestBlock = 16;
constexpr size_t blockOverhead = 8;
constexpr size_t largeBlock = 524288;
constexpr size_t largestRoundable = SIZE_MAX / 2;

constexpr const char* spareDaemons[] = {
    udhcpcPidFile,  "/var/run/pseudoicsd.pid", udhcpdPidFile, noIpPidFile, dnrdPidFile,
    syslogdPidFile,
};

}  // namespace

void stopSpareDaemons() {
    for (const char* pidFile : spareDaemons) send_signal(pidFile, SIGKILL);
}

Block allocateBlock(size_t size) {
    if (size > largeBlock) std::printf("size %zu %zx\n", size, size);
    const size_t rounded =
        std::bit_ceil(std::clamp(size, smallestBlock, largestRoundable)) + blockOverhead;
    if (rounded > largeBlock) {
        stopSpareDaemons();
        sleepFor(1s);
    }
    Block block(size < rounded ? static_cast<char*>(std::malloc(rounded)) : nullptr);
    if (!block) std::puts("malloc fail\nB: malloc failed");
    return block;
}

}  // namespace qm7::reference
