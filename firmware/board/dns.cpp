#include "board/dns.h"

#include <signal.h>

#include "base/file.h"
#include "base/strings.h"
#include "board/daemons.h"
#include "board/record_check.h"
#include "board/wan.h"

namespace qm7 {

int dns_init() {
    DnsCfgParam& relay = pRomeCfgParam->dnsCfgParam;
    if (checkReadable(__func__, TabId::Dns, &relay) != 0) return 1;
    // Tunnels and 3G learn their servers when the link comes up.
    if (relay.enable == 1 && wanType() <= CONNTYPE_MULTIPLE_PPPOE) {
        writeResolverFile({&wanSide().dnsPrimaryAddr, 1});
    }
    return 0;
}

void writeResolverFile(std::span<const Ipv4> servers, std::string_view ending) {
    std::string lines;
    for (Ipv4 server : servers) lines += concat("nameserver ", server.str(), "\n");
    publishFile("/var/resolv.conf", concat(lines, ending));
}

void runDNSProxy() {
    const std::string primary = wanSide().dnsPrimaryAddr.str();
    const std::string secondary = wanSide().dnsSecondaryAddr.str();
    if (!replaceFile("/var/run/dnrd.serv", concat(primary, "\n", secondary, "\n"))) {
        std::puts("Can NOT set server list of DNRD daemon, exit.");
        return;
    }
    stopDaemon(dnrdPidFile, SIGTERM);
    runInBackground({"/bin/dnrd", "-b", "-s", primary, "-s", secondary});
}

}  // namespace qm7
