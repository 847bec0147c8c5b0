// The management program: bring-up, web server, link hooks and keeper of the settings.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/record.h"
#include "platform/flash_bus.h"
#include "webs/roles.h"

int main(int argc, char** argv) {
    using namespace qm7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!flashBusOpen()) {
        std::fputs("webs: cannot map the flash window\n", stderr);
        return EXIT_FAILURE;
    }
    if (!attachRecord()) return EXIT_FAILURE;

    const int status = playRole(std::vector<std::string_view>(argv, argv + argc));
    detachRecord();
    return status;
}
