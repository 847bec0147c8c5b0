#include "webs/pages/log_ring.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

#include "base/shared_memory.h"
#include "base/strings.h"
#include "platform/kernel.h"

namespace qm7 {
namespace {

constexpr key_t systemLogKey = 0x414E4547;
constexpr uint32_t kernelBase = 0x80000000;

void detach(LogRing* ring) {
    DetachSegment()(ring);
}

void unmap(LogRing* ring) {
    Unmap{sizeof *ring}(ring);
}

// The kernel lists one word for each module, in the order of their bits. 0 means no ring.
uint32_t kernelRingOffset(uint32_t module) {
    if (!std::has_single_bit(module) || module > LOG_NEW_CONNECTION) return 0;
    const std::string list = readKernelList(logRingList).value_or("");
    const auto words = splitWords(list);
    const size_t position = std::countr_zero(module);
    if (position >= words.size()) return 0;
    return std::strtoul(std::string(words[position]).c_str(), nullptr, 16);
}

}  // namespace

std::string LogRing::contents() const {
    const uint32_t used = std::min<uint32_t>(size, text.size());
    if (used == 0) return {};
    const uint32_t first = start, last = end;
    const uint32_t length = std::min(last < first ? last + used - first : last - first, used);

    std::string bytes;
    for (uint32_t i = 0; i < length; ++i) bytes += text[(first % used + i) % used];
    return bytes;
}

MappedLog map_log_buffer(uint32_t module) {
    if (module == LOG_SYSTEM) return {attachSegment<LogRing>(systemLogKey).release(), detach};

    const uint32_t offset = kernelRingOffset(module);
    Mapping ring = offset != 0 ? rtl865x_kmmap(kernelBase + offset, sizeof(LogRing)) : nullptr;
    return {static_cast<LogRing*>(ring.release()), unmap};
}

std::vector<std::string> logLines(const LogRing& ring, uint32_t module) {
    // The kernel writes records, each ended by a NUL and begun by a tag for its WAN session.
    const bool tagged = module != LOG_SYSTEM;
    std::vector<std::string> lines;
    std::string line;
    bool atTag = tagged, lineIsComplete = false;
    for (const char c : ring.contents()) {
        if (std::exchange(atTag, false) || c == '\r') continue;
        if (c == '\n') {
            lines.push_back(std::exchange(line, {}));
            lineIsComplete = false;
        } else if (c == '\0') {
            atTag = tagged;
            lineIsComplete = !line.empty();
        } else if (!lineIsComplete) {
            line += c;
        }
    }
    return lines;
}

}  // namespace qm7
