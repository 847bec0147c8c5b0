// Copies lines to the console and into the ring that the log pages read. The device's syslogd
// fills that ring itself; busybox's has one of another layout.
#include <cstdio>
#include <iostream>
#include <string>

#include "base/endian.h"
#include "base/shared_memory.h"

namespace {

constexpr key_t ringKey = 0x414E4547;
constexpr uint32_t textSize = 16000;

struct LogRing {
    qm7::Be32 size, start, end;
    char text[textSize];
    qm7::Padding<4> padding;
};
static_assert(sizeof(LogRing) == 16016);

void dropOldestLine(LogRing& ring) {
    uint32_t start = ring.start % textSize;
    for (char dropped = 0; dropped != '\n' && start != ring.end; start = (start + 1) % textSize) {
        dropped = ring.text[start];
    }
    ring.start = start;
}

void append(LogRing& ring, std::string_view line) {
    for (const char c : line) {
        const uint32_t end = ring.end % textSize, next = (end + 1) % textSize;
        if (next == ring.start) dropOldestLine(ring);
        ring.text[end] = c;
        ring.end = next;
    }
}

}  // namespace

int main() {
    const auto ring = qm7::attachSegment<LogRing>(ringKey);
    if (!ring) {
        std::perror("logring");
        return EXIT_FAILURE;
    }
    ring->size = textSize;
    for (std::string line; std::getline(std::cin, line);) {
        line += '\n';
        append(*ring, line);
        std::cout << line << std::flush;
    }
}
