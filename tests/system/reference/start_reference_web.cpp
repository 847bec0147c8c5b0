// start-reference-web FOLDER: the bring-up, and then the reference interface with that web root.
#include <cstdio>
#include <cstdlib>

#include "board/bringup.h"
#include "config/record.h"
#include "platform/flash_bus.h"
#include "webs/reference/reference.h"
#include "webs/reference/server/server.h"

int main(int argc, char** argv) {
    using namespace qm7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2 || !flashBusOpen() || !attachRecord() || sysInit() != 0) return EXIT_FAILURE;
    if (asp_initWebServer() != 0) return EXIT_FAILURE;
    reference::serverSettings.webRoot = argv[1];
    asp_runWebServer();
    return EXIT_FAILURE;
}
