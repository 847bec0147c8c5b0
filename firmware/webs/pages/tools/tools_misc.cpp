// The miscellaneous page: UPnP, pass-through and WAN-ping switches, the ping test and the restart.
#include <algorithm>

#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "board/inbound.h"
#include "board/upnp.h"
#include "board/virtual_servers.h"
#include "platform/clock.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/tools/tools.h"

namespace qm7 {
namespace {

constexpr uint32_t pptpGateway = 0x1, ipsecGateway = 0x2;

constexpr char pingResultFile[] = "/var/run/ping.txt";
constexpr char pingPidFile[] = "/var/run/ping.pid";
constexpr size_t maxHostNameSize = 63;
constexpr size_t maxPingLineSize = 159;
constexpr int maxPingWaits = 21;

constexpr auto miscRows = withCommonRows(
    row::input("ip"), row::s8("hEnable", cfg.wan_ping, VF_SAVE | VF_SWITCH),
    row::s32("upnp", cfg.upnp, VF_SAVE | VF_SWITCH), row::input("game"),
    row::s8("pptp_pt", cfg.pptp_pt, VF_SAVE | VF_SWITCH),
    row::s8("ipsec_pt", cfg.ipsec_pt, VF_SAVE | VF_SWITCH),
    row::s8("multicast_pt", cfg.multicast_pt, VF_SAVE | VF_SWITCH), row::input("wanspd"));

void storeSwitches(RomeCfgParam& record) {
    record.upnpCfgParam.enable = cfg.upnp;
    record.mgmtCfgParam[adminRow].remoteIcmpEnable = cfg.wan_ping;
    record.mgmtCfgParam[adminRow].multicastEnable = cfg.multicast_pt;

    record.natCfgParam.pptpPassthru = cfg.pptp_pt;
    record.natCfgParam.ipsecPassthru = cfg.ipsec_pt;
    Be32& gateways = record.algCfgParam[0].algList;
    gateways &= ~(pptpGateway | ipsecGateway);
    if (cfg.pptp_pt) gateways |= pptpGateway;
    if (cfg.ipsec_pt) gateways |= ipsecGateway;
}

void applySwitches() {
    if (cfg.upnp == 1) {
        upnp_start();
    } else {
        upnp_stop();
    }
    alg_apply(0);
    remoteMgmt_tableDriverAccess();
}

bool isPingTarget(std::string_view text) {
    return isPlainHostName(text) && !contains(text, "_") && text.size() <= maxHostNameSize;
}

// The ping program goes on in the background and leaves its lines in a file.
std::optional<std::string> runPing(const std::string& target) {
    removeFile(pingResultFile);
    run({"ping", "-f", "-c", "4", target});
    sleepFor(1s);
    for (int waits = 0; waits < maxPingWaits && fileExists(pingPidFile); ++waits) sleepFor(1s);
    return readFile(pingResultFile);
}

// A line that is still being written is left out.
void queuePingLines(std::string_view text) {
    while (!text.starts_with("--END--")) {
        const size_t end = text.find('\n');
        if (end == text.npos) return;
        const size_t size = std::min(end + 1, maxPingLineSize);
        AddMsg(text.substr(0, size));
        text.remove_prefix(size);
    }
    removeFile(pingResultFile);
}

}  // namespace

constinit const VarTable tools_misc_html_vars = miscRows;

void tools_misc_post(WebVar& request) {
    if (IsUserLevel(request) || refusedCutValue(request)) return;
    AutoSave(request);
    storeSwitches(*pRomeCfgParam);
    if (!saveRecord(request)) return;

    applySwitches();
    SendRebootMsg(request, "tools_misc.html");
}

void ping_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    const std::string target(request.postedText("ip"));
    if (!isPingTarget(target)) return sendMessage(request, Msg::InvalidAddress);
    if (const auto lines = runPing(target)) {
        queuePingLines(*lines);
    } else {
        AddMsg(concat("ping ", target, " fail\n"));
    }
    sendBack(request);
}

void restart_post(WebVar& request) {
    if (!IsUserLevel(request)) SendRebootMsg(request, "tools_misc.html");
}

}  // namespace qm7
