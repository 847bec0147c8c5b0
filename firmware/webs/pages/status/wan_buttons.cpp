// The Connect and Disconnect buttons of the device status page, for each type of WAN link.
#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "board/daemons.h"
#include "board/dialers.h"
#include "board/staged.h"
#include "platform/clock.h"
#include "webs/pages/dial_account.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

constexpr auto renewTime = 5s;
constexpr auto pppdReactionTime = 1s;
constexpr auto pauseBeforeRedial = 5s;

void renewLease() {
    send_signal(udhcpcPidFile, SIGUSR1);
    sleepFor(renewTime);
    const IfCfgParam& wan = pRomeCfgParam->ifCfgParam[wanRow];
    if (wan.ipAddr.isZero()) return AddMsg(Msg::RenewTimedOut);
    ramWanCfgParam.ipAddr = wan.ipAddr;
    ramWanCfgParam.ipMask = wan.ipMask;
    ramWanCfgParam.gwAddr = wan.gwAddr;
    ramWanCfgParam.dnsPrimaryAddr = wan.dnsPrimaryAddr;
    ramWanCfgParam.dnsSecondaryAddr = wan.dnsSecondaryAddr;
    AddMsg(Msg::Renewed);
}

void releaseLease() {
    const bool sent = isRunning(udhcpcPidFile) && send_signal(udhcpcPidFile, SIGUSR2) == 0;
    AddMsg(sent ? Msg::Released : Msg::ReleaseTimedOut);
}

// A wired link that pppd runs.
struct Line {
    const char* name;
    unsigned identity;
    bool idle, autoReconnect;
    void (*hangUp)();
};

void hangUpTunnel(const char* clientPidFile, TunnelCfgParam& tunnel) {
    send_signal(pppdPidFile(0), SIGHUP);
    sleepFor(pppdReactionTime);
    send_signal(clientPidFile, SIGKILL);
    tunnel.dialState = DIALSTATE_DISCONNECTED;
}

bool isIdle(const TunnelCfgParam& tunnel) {
    return tunnel.dialState == DIALSTATE_DISCONNECTED ||
           tunnel.dialState == DIALSTATE_DISCONNECTING;
}

std::optional<Line> lineOf(uint8_t connType) {
    const RomeCfgParam& record = *pRomeCfgParam;
    switch (connType) {
        case CONNTYPE_PPPOE:
            return Line{"PPPoE", 0, record.pppoeCfgParam[0].dialState == DIALSTATE_DISCONNECTED,
                        ramPppoeCfgParam[0].autoReconnect != 0, [] { pppd_stop(0); }};
        case CONNTYPE_PPTP:
            return Line{"PPTP", pptpIdentity, isIdle(record.pptpCfgParam),
                        ramPptpCfgParam.autoReconnect != 0,
                        [] { hangUpTunnel(pptpPidFile, pRomeCfgParam->pptpCfgParam); }};
        case CONNTYPE_L2TP:
            return Line{"L2TP", l2tpIdentity, isIdle(record.l2tpCfgParam),
                        ramL2tpCfgParam.autoReconnect != 0,
                        [] { hangUpTunnel(l2tpdPidFile, pRomeCfgParam->l2tpCfgParam); }};
        default: return std::nullopt;
    }
}

void dial(const Line& line) {
    pppd_start_dial(SIG_DIAL_BASE + static_cast<int>(line.identity));
    sleepFor(pppdReactionTime);
}

void connectLine(const Line& line) {
    if (line.idle) dial(line);
    AddMsg(line.idle ? Msg::LineConnecting : Msg::LineAlreadyConnected, {line.name});
}

void disconnectLine(const Line& line) {
    AddMsg(line.idle ? Msg::LineAlreadyDisconnected : Msg::LineDisconnecting, {line.name});
    if (line.idle) return;
    line.hangUp();
    if (!line.autoReconnect) return;
    sleepFor(pauseBeforeRedial);
    dial(line);
}

void connectWan(WebVar& request) {
    if (cfg.conn_type == CONNTYPE_3G) {
        connectModem();
        return SendReloadHtml(request, "do_connect.htm");
    }
    if (cfg.conn_type == CONNTYPE_DHCPC) renewLease();
    if (const auto line = lineOf(cfg.conn_type)) connectLine(*line);
    sendBack(request);
}

void disconnectWan(WebVar& request) {
    if (cfg.conn_type == CONNTYPE_3G) {
        removeFile(signalLevelFile);
        disconnectModem();
        return SendReloadHtml(request, "do_disconnect.htm");
    }
    if (cfg.conn_type == CONNTYPE_DHCPC) releaseLease();
    if (const auto line = lineOf(cfg.conn_type)) disconnectLine(*line);
    sendBack(request);
}

}  // namespace

void st_device_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    const PostCommand command = GetPostCommand(request);
    if (command == PostCommand::Connect || command == PostCommand::Renew)
        return connectWan(request);
    disconnectWan(request);
}

}  // namespace qm7
