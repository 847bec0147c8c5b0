// The board's clock for shell scripts: boardclock [set SECONDS | sleep SECONDS].
#include <cstdio>
#include <thread>

#include "base/file.h"
#include "base/shared_memory.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"

// Works on the clock in shared memory, so a new time is seen by every process that maps the file.
// Any other form of arguments prints the usage and fails.
int main(int argc, char** argv) {
    using namespace qm7;
    using simwire::BoardClock;
    constexpr int64_t msPerSecond = 1000;

    // The mapping outlasts its descriptor, so a temporary one will do.
    const Mapping mapping =
        mapShared(openFile(simwire::clockFile, O_RDWR).get(), 0, sizeof(BoardClock));
    if (!mapping) {
        std::perror(simwire::clockFile);
        return EXIT_FAILURE;
    }
    BoardClock& clock = *static_cast<BoardClock*>(mapping.get());
    const std::string_view verb = argc == 3 ? argv[1] : "";
    const auto seconds = parseNumber<int64_t>(argc == 3 ? argv[2] : "");

    if (argc == 1) {
        std::puts(std::to_string(clock.wallMs() / msPerSecond).c_str());
    } else if (verb == "set" && seconds) {
        clock.setWallMs(*seconds * msPerSecond);
    } else if (verb == "sleep" && seconds) {
        // Sleeps for board time. Converting to microseconds before dividing keeps the fraction: 1
        // second at speed 8 is a wait of 125 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(std::chrono::seconds(*seconds)) /
                                    clock.speed);
    } else {
        std::fputs("usage: boardclock [set SECONDS | sleep SECONDS]\n", stderr);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
