#include "board/dialers.h"

#include <cstdio>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "board/daemons.h"
#include "board/ppp_files.h"
#include "board/session_routes.h"
#include "board/wan.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

void runPppd(unsigned unit) {
    do_exec({"/bin/pppd", std::to_string(unit)});
}

void runTunnelClient(unsigned identity) {
    if (identity == pptpIdentity) {
        runInBackground({"/bin/pptp", pRomeCfgParam->pptpCfgParam.svAddr.str()});
    } else {
        runInBackground({"/bin/l2tpd"});
    }
}

void setTunnelMtu(const TunnelCfgParam& tunnel) {
    rtl8651_setNetMtu(wanInterface, static_cast<uint16_t>(tunnel.mtu));
}

void killTunnelClient(const char* pidFile) {
    stopDaemon(pidFile, SIGKILL);
    removeFile(pppdPidFile(0));
}

void dialTunnel(const TunnelCfgParam& tunnel, unsigned identity, const char* pidFile) {
    setTunnelMtu(tunnel);
    killTunnelClient(pidFile);
    runTunnelClient(identity);
}

void armOrDialTunnel(TunnelCfgParam& tunnel, unsigned identity) {
    setTunnelMtu(tunnel);
    if (tunnel.demand == 1) {
        tunnel.dialState = DIALSTATE_DIAL_ON_DEMAND;
        if (identity == pptpIdentity) std::puts("Add Demand Route");
        AddDemandRoute(identity, true);
    } else if (tunnel.autoReconnect == 1) {
        tunnel.dialState = DIALSTATE_CONNECTING;
        runTunnelClient(identity);
    }
}

}  // namespace

void pppd_start(unsigned session) {
    stopDaemon(pppdPidFile(session), SIGKILL);
    PppoeCfgParam& row = pppoeRow(session);
    if (row.enable == 0) {
        std::printf("pppoe session #%u disabled ... \n", session);
        return;
    }
    if (!writePppoeFiles(session)) return;

    if (row.demand == 1) {
        row.dialState = DIALSTATE_DIAL_ON_DEMAND;
        AddDemandRoute(session, wanType() != CONNTYPE_MULTIPLE_PPPOE || row.defaultSession != 0);
    } else if (row.autoReconnect == 1) {
        row.dialState = DIALSTATE_CONNECTING;
        runPppd(session);
    }
}

void pptp_start(unsigned unit) {
    stopDaemon(pptpPidFile, SIGKILL);
    stopDaemon(pppdPidFile(0), SIGTERM);
    if (writePptpFiles(unit)) armOrDialTunnel(pRomeCfgParam->pptpCfgParam, pptpIdentity);
}

void l2tp_start(unsigned unit) {
    TunnelCfgParam& tunnel = pRomeCfgParam->l2tpCfgParam;
    // The lease's link-up comes back here.
    if (wanType() == CONNTYPE_DHCP_L2TP && tunnel.dialState == DIALSTATE_WAIT_DHCP) {
        return udhcpc_start();
    }
    killTunnelClient(l2tpdPidFile);
    if (writeL2tpFiles(unit)) armOrDialTunnel(tunnel, l2tpIdentity);
}

void pppd_start_dial(int signal) {
    const int identity = signal - SIG_DIAL_BASE;
    std::fprintf(stderr, "receive signal %d identity %d\n", signal, identity);
    if (identity == pptpIdentity) {
        dialTunnel(pRomeCfgParam->pptpCfgParam, pptpIdentity, pptpPidFile);
    } else if (identity == l2tpIdentity) {
        dialTunnel(pRomeCfgParam->l2tpCfgParam, l2tpIdentity, l2tpdPidFile);
    } else {
        stopDaemon(pppdPidFile(identity), SIGKILL);
        runPppd(identity);
    }
}

void pppd_stop(unsigned session) {
    PppoeCfgParam& row = pppoeRow(session);
    row.manualHangup = 1;
    row.dialState = DIALSTATE_DISCONNECTED;

    pppoeSessionInfo info = describeSession(session);
    info.sessionId = row.sessionId;
    rtl8651_pppoeSessionDown(info, session);
    send_signal(pppdPidFile(session), SIGHUP);
}

void AddDemandRoute(unsigned identity, bool allTraffic) {
    rtl8651_flushDemandRoute(identity);
    if (allTraffic) {
        rtl8651_addDemandRoute(addressRule<DemandRoute>(everyAddress), identity);
        return;
    }
    const PppoeCfgParam& session = pppoeRow(identity);
    if (session.lanType == 1) rtl8651_addDemandRoute(lanBlockRule<DemandRoute>(session), identity);
    for (const DemandRoute& rule : destinationRules<DemandRoute>(session)) {
        rtl8651_addDemandRoute(rule, identity);
    }
}

void udhcpc_start() {
    stopDaemon(udhcpcPidFile, SIGKILL);
    do_exec({"/bin/udhcpc"});
}

void udhcpc_renew() {
    if (send_signal(udhcpcPidFile, SIGUSR1) != 0) udhcpc_start();
}

}  // namespace qm7
