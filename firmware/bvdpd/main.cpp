// bvdpd asks the LAN's PCs about their anti-virus state when wardproxy or webs wants to know it.
#include <syslog.h>

#include "bvdpd/bvdpd.h"

int main() {
    openlog("BVDP", LOG_CONS | LOG_NDELAY, LOG_DAEMON);
    setlogmask(LOG_UPTO(LOG_DEBUG));
    return qm7::DiscoveryDaemon();
}
