// priority: the 3G modem supervisor. "priority CSQ" only refreshes the signal level.
#include <cstdio>

#include "config/record.h"
#include "priority/supervisor.h"

int main(int argc, char** argv) {
    using namespace qm7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 2 && contains(argv[1], "CSQ")) {
        signal_get_csq();
        return 1;
    }

    // Only the Wi-Fi watchdog needs the record; the uplink must not go without a supervisor.
    (void)attachRecord();
    Supervisor supervisor;
    supervisor.start();
    for (;;) supervisor.cycle();
}
