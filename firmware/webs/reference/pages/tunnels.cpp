// The PPTP, L2TP and DHCP+L2TP pages, each of which is also a last step of the wizard.
#include <csignal>

#include "base/pid_file.h"
#include "board/daemons.h"
#include "board/dialers.h"
#include "board/wan.h"
#include "platform/clock.h"
#include "webs/model/web_model.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/pages/wizard.h"

namespace qm7::reference {
namespace {

constexpr uint32_t largestMtu = 1452;
constexpr unsigned pppUnit = 0;
constexpr uint8_t pptpLink = 2, l2tpLink = 3;  // For getDialStateString.

struct Tunnel {
    ConnType type;
    const char* page;

    bool isPptp() const { return type == CONNTYPE_PPTP; }
    bool hasAddresses() const { return type != CONNTYPE_DHCP_L2TP; }
    TunnelCfgParam& stored() const {
        return isPptp() ? pRomeCfgParam->pptpCfgParam : pRomeCfgParam->l2tpCfgParam;
    }
    TunnelCfgParam& staged() const { return isPptp() ? ramPptpCfgParam : ramL2tpCfgParam; }
};

constexpr Tunnel pptp{CONNTYPE_PPTP, "wanpptp.asp"};
constexpr Tunnel l2tp{CONNTYPE_L2TP, "wanl2tp.asp"};
constexpr Tunnel dhcpL2tp{CONNTYPE_DHCP_L2TP, "wandhcpl2tp.asp"};

Fields commonFields(TunnelCfgParam& link) {
    return {field::text("username", link.username), field::password("password", link.password),
            field::number("silentTimeout", link.silentTimeout),
            field::flag("autoReconnect", link.autoReconnect),
            field::flag("dialOnDemand", link.demand)};
}

// False when a value does not fit its field; what is staged is then not taken.
bool stage(const Request& request, const Tunnel& tunnel) {
    TunnelCfgParam& link = tunnel.staged() = tunnel.stored();
    const Fields addresses = {field::octets("wanip_", link.ipAddr),
                              field::octets("wansm_", link.ipMask),
                              field::octets("wansv_", link.svAddr)};
    if (tunnel.hasAddresses() && !storeFields(request, addresses)) return false;
    if (!storeFields(request, commonFields(link))) return false;
    if (!storeFields(request, {field::number("wanmtu", link.mtu)})) return false;
    link.mtu = std::min<uint32_t>(link.mtu, largestMtu);
    return true;
}

void hangUp(const Tunnel& tunnel) {
    send_signal(pppdPidFile(pppUnit), SIGHUP);
    sleepFor(1s);
    if (!tunnel.isPptp()) return;
    send_signal(pptpPidFile, SIGKILL);
    tunnel.stored().dialState = DIALSTATE_DISCONNECTED;
}

void handleForm(Request& request, const Tunnel& tunnel) {
    const std::string_view action = request.text("submit2");
    if (action == "Dial") {
        (tunnel.isPptp() ? pptp_start : l2tp_start)(pppUnit);
        sleepFor(1s);
    } else if (action == "Hang Up") {
        hangUp(tunnel);
    } else if (action != "Refresh") {
        if (!stage(request, tunnel)) return refuseValue(request);
        if (request.number("wizard") == 1) return finishWizard(request, tunnel.type);
        tunnel.stored() = tunnel.staged();
        noteConnectionType(tunnel.type);
        wanSide().connType = tunnel.type;
        if (!save(request, tunnel.isPptp() ? TabId::Pptp : TabId::L2tp)) return;
    }
    request.redirect(tunnel.page);
}

void writeButtons(Request& request, const Tunnel& tunnel) {
    if (request.number("wizard") == 1) {
        writeHidden(request, "wizard", 1);
        return writeWizardButtons(request);
    }
    const bool isL2tp = tunnel.type == CONNTYPE_L2TP;
    const bool inForce =
        (wanType() == tunnel.type || (isL2tp && wanType() == CONNTYPE_DHCP_L2TP)) &&
        !(configChanged & connectionTypeChanged);
    const DialState state = tunnel.stored().dialState;
    const bool idle = state == DIALSTATE_DISCONNECTED || (isL2tp && state == DIALSTATE_WAIT_DHCP);
    const bool busy = state == (tunnel.isPptp() ? DIALSTATE_DISCONNECTING : DIALSTATE_CONNECTING);
    request.print(
        "<input type=submit name=submit2 value=\"Dial\"%s>\n"
        "<input type=submit name=submit2 value=\"Hang Up\"%s>\n"
        "<input type=submit name=submit2 value=\"Save\">\n"
        "<input type=submit name=submit2 value=\"Refresh\">\n<input type=reset value=\"Reset\">\n",
        disabledIf(!inForce || !idle), disabledIf(!inForce || busy));
}

int showTunnel(Request& request, std::string_view item, const Tunnel& tunnel) {
    TunnelCfgParam& link = tunnel.stored();
    showItem(request, item, commonFields(link));
    if (item == "mtu") request.print("%u", link.mtu.value());
    if (item == "dialStatus")
        request.write(getDialStateString(tunnel.isPptp() ? pptpLink : l2tpLink));
    if (item == "submit") writeButtons(request, tunnel);
    if (!tunnel.hasAddresses()) return 0;

    showItem(request, item,
             {field::octets("ip", link.ipAddr), field::octets("sm", link.ipMask),
              field::octets("sv", link.svAddr)});
    if (item == "autoRefresh" &&
        (link.dialState == DIALSTATE_CONNECTING || link.dialState == DIALSTATE_DISCONNECTING)) {
        request.print("<META HTTP-EQUIV=Refresh CONTENT=\"2; URL=%s\">", tunnel.page);
    }
    return 0;
}

}  // namespace

void asp_setPptpWizard(Request& request) {
    handleForm(request, pptp);
}

void asp_setL2tpWizard(Request& request) {
    handleForm(request, l2tp);
}

void asp_setDhcpL2tpWizard(Request& request) {
    handleForm(request, dhcpL2tp);
}

int asp_pptpWizard(Request& request, const Arguments& arguments) {
    return showTunnel(request, arguments.item(), pptp);
}

int asp_l2tpWizard(Request& request, const Arguments& arguments) {
    return showTunnel(request, arguments.item(), l2tp);
}

int asp_dhcpL2tpWizard(Request& request, const Arguments& arguments) {
    return showTunnel(request, arguments.item(), dhcpL2tp);
}

}  // namespace qm7::reference
