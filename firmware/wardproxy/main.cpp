// wardproxy: the transparent HTTP proxy of the parental controls.
#include <syslog.h>

#include <cstdio>
#include <cstdlib>

#include "wardproxy/wardproxy.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s [config file]\n", argv[0]);
        return EXIT_FAILURE;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    openlog("WARDPROXY", LOG_CONS | LOG_NDELAY, LOG_DAEMON);
    return qm7::runWardproxy(argv[1]);
}
