#include "wardproxy/wardproxy.h"

#include <poll.h>
#include <unistd.h>

#include <array>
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
#include "wardproxy/daemon.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/redirect.h"
#include "wardproxy/service.h"

namespace qm7 {
namespace {

constexpr int maxChildren = 50;
constexpr int pollLimitMs = 5000;
constexpr int daemonFailure = 255;
constexpr size_t serviceCount = 1;

struct Proxy {
    std::string configFile;
    std::array<service_entry, serviceCount> service_table{{{"HTTP", proxyPort, proxy_http}}};
    Ipv4 router{};
    // Accepted while every child was busy. No other is accepted until it has one.
    std::optional<Accepted> waiting;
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

void startChild(Proxy& proxy) {
    if (daemon_fork() == 0) {
        closeServices(proxy);
        proxy_service(*proxy.waiting, proxy.router);
        _exit(EXIT_SUCCESS);
    }
    proxy.waiting.reset();
}

// Sleeps until a signal comes, or a connection for which there is room to wait.
bool awaitWork(Proxy& proxy) {
    std::array<pollfd, serviceCount + 1> entries;
    for (size_t i = 0; i < serviceCount; ++i) {
        entries[i] = {proxy.waiting ? -1 : proxy.service_table[i].fd.get(), POLLIN, 0};
    }
    entries.back() = {signalFd(), POLLIN, 0};
    if (poll(entries.data(), entries.size(), pollLimitMs) < 0) return errno == EINTR;

    for (size_t i = 0; i < serviceCount && !proxy.waiting; ++i) {
        if (entries[i].revents != 0) proxy.waiting = acceptConnection(proxy.service_table[i]);
    }
    return true;
}

// True after a stop signal, false after a failure.
bool acceptLoop(Proxy& proxy) {
    while (awaitWork(proxy)) {
        if (takeSignal(SIG_PROXY_STOP) || takeSignal(SIGINT)) return true;
        if (takeSignal(SIG_PROXY_RELOAD)) LoadSettings(proxy);
        daemon_reap_child();
        if (proxy.waiting && daemon_has_room()) startChild(proxy);
    }
    std::perror("wardproxy: poll");
    return false;
}

void shutDown(Proxy& proxy) {
    proxy.waiting.reset();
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
    if (!daemon_init(/*stayInForeground=*/true, maxChildren)) return daemonFailure;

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
