// The bring-up with the stored connection type, where a real boot always selects 3G. It goes on
// to obey signals, as webs does, but serves no pages.
#include <cstdio>
#include <cstdlib>

#include "board/bringup.h"
#include "config/record.h"
#include "platform/clock.h"
#include "platform/flash_bus.h"

int main() {
    using namespace qm7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!flashBusOpen() || !attachRecord() || sysInit(wanlan_setup) != 0) return EXIT_FAILURE;
    std::puts("start-stored-wan: ready");
    for (;;) {
        sleepUnlessSignalled(1h);
        board_handleSignals();
    }
}
