#include "wardproxy/wardproxy.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvException.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvShm.h"
#include "bvss/bvURLCache.h"
#include "bvss/bvURLFilterStatistic.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "wardproxy/admission.h"
#include "wardproxy/daemon.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/redirect.h"
#include "wardproxy/service.h"

namespace qm7 {
namespace {

constexpr int pollLimitMs = 5000;
constexpr int daemonFailure = 255;
constexpr size_t serviceCount = 1;

// The filter knows a PC by the MAC that the ARP table gives for its address. The router has just
// answered the PC's connection, so the entry is there unless the table is full or being renewed;
// until then the address stands for the PC. The table is read again for an address that the last
// reading lacked, and a second after it at the latest, since an address may pass to another PC.
class PcBook {
    using Clock = std::chrono::steady_clock;
    static constexpr auto freshness = std::chrono::seconds(1);

public:
    PcKey pcOf(Ipv4 address) {
        if (Clock::now() - readAt_ > freshness || !find(address)) {
            entries_ = arpEntries();
            readAt_ = Clock::now();
        }
        if (const auto mac = find(address)) return *mac;
        return address;
    }

private:
    std::optional<Mac> find(Ipv4 address) const {
        const auto entry = std::ranges::find(entries_, address, &ArpEntry::address);
        return entry == entries_.end() ? std::nullopt : std::optional(entry->mac);
    }

    std::vector<ArpEntry> entries_;
    Clock::time_point readAt_;
};

struct Proxy {
    std::string configFile;
    std::array<service_entry, serviceCount> service_table{{{"HTTP", proxyPort, proxy_http}}};
    Ipv4 router{};
    // The children and the connections held for them. The parent goes on accepting while some are
    // held, so that one PC that is over its share holds up nobody else.
    Admission<Accepted> admission;
    PcBook pcs;
    // Admitted after the signals of the same round, so that it sees a reload that came with it.
    std::optional<Accepted> arrived;
};

uint32_t bvGetUrlFilteringCacheSize() {
    UrlFilterConfig config{};
    CopyUrlConfToLocal(config);
    return config.pUrlCacheSize;
}

void LoadSettings(Proxy& proxy) {
    bvexp_LoadSettings(proxy.configFile);
    bvave_LoadSettings(proxy.configFile);
    bvLoadUrlFilterConf(proxy.configFile);
    bvInitUrlFilterCache(bvGetUrlFilteringCacheSize());
    proxy.router = Ipv4::parse(trimright(bvGetBoxIp(), "/")).value_or(Ipv4{});
}

bool openServices(Proxy& proxy) {
    for (service_entry& service : proxy.service_table) {
        if (openService(service)) continue;
        std::fprintf(stderr, "wardproxy: %s port %u: %s\n", service.name, service.port,
                     std::strerror(errno));
        return false;
    }
    return true;
}

void closeServices(Proxy& proxy) {
    for (service_entry& service : proxy.service_table) service.fd.reset();
}

void startChild(Proxy& proxy, const PcKey& pc, Accepted connection) {
    const pid_t child = daemon_fork();
    if (child == 0) {
        proxy.admission.dropHeld();
        proxy.arrived.reset();
        closeServices(proxy);
        proxy_service(connection, proxy.router);
        _exit(EXIT_SUCCESS);
    }
    if (child > 0) proxy.admission.started(child, pc);
}

void admit(Proxy& proxy, Accepted connection) {
    const PcKey pc = proxy.pcs.pcOf(connection.pc());
    if (proxy.admission.mayStart(pc)) return startChild(proxy, pc, std::move(connection));
    // Refused connections are closed at once.
    static_cast<void>(proxy.admission.hold(pc, std::move(connection)));
}

void startHeld(Proxy& proxy) {
    while (auto next = proxy.admission.nextHeld()) {
        startChild(proxy, next->first, std::move(next->second));
    }
}

// Sleeps until a signal or a connection comes.
bool awaitWork(Proxy& proxy) {
    std::array<pollfd, serviceCount + 1> entries;
    for (size_t i = 0; i < serviceCount; ++i) {
        entries[i] = {proxy.service_table[i].fd.get(), POLLIN, 0};
    }
    entries.back() = {signalFd(), POLLIN, 0};
    if (poll(entries.data(), entries.size(), pollLimitMs) < 0) return errno == EINTR;

    for (size_t i = 0; i < serviceCount && !proxy.arrived; ++i) {
        if (entries[i].revents != 0) proxy.arrived = acceptConnection(proxy.service_table[i]);
    }
    return true;
}

// True after a stop signal, false after a failure.
bool acceptLoop(Proxy& proxy) {
    while (awaitWork(proxy)) {
        if (takeSignal(SIG_PROXY_STOP) || takeSignal(SIGINT)) return true;
        if (takeSignal(SIG_PROXY_RELOAD)) LoadSettings(proxy);
        daemon_reap_child([&](pid_t child) { proxy.admission.ended(child); });
        startHeld(proxy);
        if (proxy.arrived) admit(proxy, *std::exchange(proxy.arrived, std::nullopt));
    }
    std::perror("wardproxy: poll");
    return false;
}

void shutDown(Proxy& proxy) {
    proxy.admission.dropHeld();
    proxy.arrived.reset();
    closeServices(proxy);
    unregisterRedirect();
    daemon_fini();
    removeFile(wardproxyPidFile);
    // Any size finds an existing segment that is at least as large.
    for (key_t key : {urlStatisticKey, urlConfigKey, urlCacheKey}) shm_fini(shm_init(key, 1));
    bvci_WriteClient(proxy.configFile);
    bvci_DestroyClientTable();
}

}  // namespace

int runWardproxy(const std::string& configFile) {
    Proxy proxy{configFile};
    watchSignals({SIG_PROXY_RELOAD, SIG_PROXY_STOP, SIGINT});
    if (!daemon_init(/*stayInForeground=*/true)) return daemonFailure;

    // The port comes first: a second wardproxy must find out before it touches what the first is
    // using. The redirect of a killed one would cut the LAN off from the web; that of one which
    // is starting, and has no pid file yet, must stay.
    if (!openServices(proxy)) {
        if (fileExists(wardproxyPidFile) && !isRunning(wardproxyPidFile)) unregisterRedirect();
        return EXIT_FAILURE;
    }
    removeFile(wardproxyPidFile);
    registerRedirect();
    // What the parent has attached, no child has to.
    keepSegmentsAttached();
    bvci_InitClientTable();
    bvResetURLStatisticCount();
    LoadSettings(proxy);
    bvci_ReadClient(configFile);
    writePidFile(wardproxyPidFile);

    const bool stopped = acceptLoop(proxy);
    shutDown(proxy);
    return stopped ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace qm7
