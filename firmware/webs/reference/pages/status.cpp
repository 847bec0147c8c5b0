// What the status and set-up pages read from the record, the switch and the flash.
#include "base/strings.h"
#include "board/wan.h"
#include "flashdrv/flashdrv.h"
#include "rtl8651/command.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"
#include "webs/version.h"

namespace qm7::reference {
namespace {

constexpr const char* connectionNames[] = {
    "Static", "PPPoE",    "DHCP Client", "Unnumbered PPPoE", "Multiple PPPoE", "PPTP",
    "L2TP",   "DHCPL2TP", "3G"};

// An item may have several rows.
struct TypeRow {
    const char* item;
    ConnType type;
    const char *label, *speed;
};

constexpr TypeRow typeRows[] = {
    {"wanunnumbered", CONNTYPE_UNNUMBERED_PPPOE, "Unnumbered PPPoE", "Wirespeed"},
    {"pptpl2tp", CONNTYPE_PPTP, "PPTP", "Accerelated"},
    {"pptpl2tp", CONNTYPE_L2TP, "L2TP", "Accelerated"},
    {"dhcpl2tp", CONNTYPE_DHCP_L2TP, "DHCP + L2TP", "Accerelated"},
    {"3g", CONNTYPE_3G, "3G/GPRS", "Accerelated"},
};

// The start of the run-time image.
struct BuildDate {
    Padding<8> before;
    Be16 year;
    uint8_t month, day, hour, minute, second;
};

constexpr unsigned reservationsShown = 2;

const char* enableIf(bool on) {
    return on ? "Enable" : "Disable";
}

const char* checkedIfType(ConnType type, const char* otherwise) {
    return wanType() == type ? "checked" : otherwise;
}

std::optional<unsigned> defaultSession() {
    for (unsigned session = 0; session < wanSessions; ++session) {
        if (pppoeRow(session).defaultSession == 1) return session;
    }
    return std::nullopt;
}

void writeDialState(Request& request, unsigned session, const char* note = nullptr) {
    request.write(getDialStateString(session));
    if (note) request.print(" [<font color=blue>%s</font>]", note);
}

void writeSecondarySession(Request& request, unsigned session) {
    const PppoeCfgParam& link = pppoeRow(session);
    const bool up = link.dialState == DIALSTATE_CONNECTED;
    request.write("<tr><td colspan=2>&nbsp;</td></tr>\n");
    openRow(request, "IP Address");
    writeAddress(request, up ? link.ipAddr : Ipv4{});
    closeRow(request);
    openRow(request, "Subnet Mask");
    writeAddress(request, up ? link.ipMask : Ipv4{});
    closeRow(request);
    openRow(request, "Dial State");
    writeDialState(request, session, std::to_string(session).c_str());
    closeRow(request);
}

void showLink(Request& request, std::string_view item, Ipv4 address, Ipv4 mask, Ipv4 gateway,
              Ipv4 dns) {
    showItem(request, item,
             {field::address("wanip", address), field::address("wanmask", mask),
              field::address("gateway", gateway), field::address("dns", dns)});
}

void showDefaultSession(Request& request, std::string_view item) {
    const auto session = defaultSession();
    if (!session) return;
    const PppoeCfgParam& link = pppoeRow(*session);
    if (link.dialState != DIALSTATE_CONNECTED) return showLink(request, item, {}, {}, {}, {});
    showLink(request, item, link.ipAddr, link.ipMask, link.gwAddr, link.dnsAddr);
}

// Of the connection types that have one link. Those that do not dial count as connected.
std::optional<DialState> linkState() {
    switch (wanType()) {
        case CONNTYPE_STATIC:
        case CONNTYPE_DHCPC: return DIALSTATE_CONNECTED;
        case CONNTYPE_PPPOE:
        case CONNTYPE_UNNUMBERED_PPPOE: return pppoeRow(0).dialState;
        case CONNTYPE_PPTP:
        case CONNTYPE_L2TP:
        case CONNTYPE_DHCP_L2TP: return tunnelRow().dialState;
        default: return std::nullopt;
    }
}

void showWords(Request& request, std::string_view item) {
    const NatCfgParam& nat = pRomeCfgParam->natCfgParam;
    const uint8_t dhcp = pRomeCfgParam->dhcpsCfgParam.enable;
    const struct {
        const char *item, *text;
    } words[] = {
        {"fwVer", packageVersion},
        {"romeDrvVer", switchDriverVersion},
        {"wanIpType", wanType() < std::size(connectionNames) ? connectionNames[wanType()] : ""},
        {"wanstatic", checkedIfType(CONNTYPE_STATIC, " ")},
        {"wandhcp", checkedIfType(CONNTYPE_DHCPC, " ")},
        {"wanpppoe", checkedIfType(CONNTYPE_PPPOE, "   ")},
        {"dhcpsToggle", enableIf(dhcp != 0)},
        {"dhcps_check", dhcp == 1 ? " checked" : ""},
        {"hwacc_check", nat.hwaccel == 1 ? " checked" : ""},
        {"hwAcc", enableIf(nat.hwaccel == 1)},
        {"nat", enableIf(nat.enable == 1)},
    };
    for (const auto& word : words) {
        if (item == word.item) request.write(word.text);
    }
}

void showTypeRows(Request& request, std::string_view item) {
    for (const TypeRow& row : typeRows) {
        if (item != row.item) continue;
        openRow(request, row.label);
        request.print("<input type=radio name=wantype value=%u %s>%s", row.type,
                      checkedIfType(row.type, "   "), row.speed);
        closeRow(request);
    }
}

void showDhcpServer(Request& request, std::string_view item) {
    const DhcpsCfgParam& server = pRomeCfgParam->dhcpsCfgParam;
    if (item == "dhcpsS" || item == "dhcpsE") {
        request.print("%d %s", item == "dhcpsS" ? server.startIp : server.endIp,
                      server.enable ? "enable" : "disable");
    }
    for (unsigned slot = 0; slot < reservationsShown; ++slot) {
        if (const auto n = indexAfter(format("dhcpmac_%u_", slot + 1), item, 1, sizeof(Mac))) {
            request.print("%02x", server.hardwareAddr[slot].octets[*n - 1]);
        }
        if (const auto n = indexAfter(format("dhcpip_%u_", slot + 1), item, 1, sizeof(Ipv4))) {
            request.print("%03u", server.manualIp[slot].octets[*n - 1]);
        }
    }
}

void showHardware(Request& request, std::string_view item) {
    if (item == "ldVer") {
        LoaderVersion version{};
        rtl8651_getLoaderVersion(version);
        request.print("%u.%u.%u", version.major, version.minor, version.revision);
    } else if (item == "fwDate") {
        BuildDate date{};
        flashdrv_read(mutableBytesOf(date), flashdrv_getRunImageAddr());
        request.print("%04u/%02u/%02u %02u:%02u:%02u", date.year.value(), date.month, date.day,
                      date.hour, date.minute, date.second);
    } else if (item == "lanMac" || item == "wanMac") {
        Mac mac{};
        rtl8651_getIntfMac(item == "lanMac" ? lanInterface : wanInterface, mac);
        request.writeRaw(mac.upperStr(':'));
    }
}

int showOnlyArgument(Request& request, const Arguments& arguments, const Fields& fields) {
    if (arguments.given.size() > 1) return -1;
    showItem(request, arguments.item(), fields);
    return 0;
}

}  // namespace

int asp_statusExtended(Request& request, const Arguments&) {
    const bool multiple = wanType() == CONNTYPE_MULTIPLE_PPPOE;
    if (!multiple && wanType() != CONNTYPE_PPPOE && wanType() != CONNTYPE_UNNUMBERED_PPPOE)
        return 0;

    const auto primary = multiple ? defaultSession() : 0U;
    openRow(request, "Dial State");
    if (primary) writeDialState(request, *primary, multiple ? "Default" : nullptr);
    closeRow(request);
    for (unsigned session = 0; multiple && session < wanSessions; ++session) {
        if (pppoeRow(session).enable == 1 && session != primary)
            writeSecondarySession(request, session);
    }
    return 0;
}

int asp_configChanged(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    if (item != "CONFIG_CHANGE_MESSAGE") {
        const bool changed =
            (item == "CONFIG_CHANGE_FW_VER" && (configChanged & firmwareChanged)) ||
            (item == "CONFIG_CHANGE_CONN_TYPE" && (configChanged & connectionTypeChanged));
        request.write(changed ? "<font color=red><b>" : "<font color=black>");
    } else if (configChanged != 0) {
        request.write(
            "<BR><font color=red><B>Configuration has been changed, please restart system<BR>"
            "to make new configureation take effect.");
    }
    return 0;
}

int asp_flashGetCfgParam(Request& request, const Arguments& arguments) {
    const Fields env_tuple = {field::address("lan11", lanSide().ipAddr),
                              field::address("lan12", lanSide().ipMask)};
    return showOnlyArgument(request, arguments, env_tuple);
}

int asp_flashGetIpElement(Request& request, const Arguments& arguments) {
    IfCfgParam &lan = lanSide(), &wan = wanSide();
    const Fields env_tuplec = {
        field::octets("lan11", lan.ipAddr), field::octets("mask11", lan.ipMask),
        field::octets("wan11", wan.ipAddr), field::octets("mask21", wan.ipMask),
        field::octets("g", wan.gwAddr),     field::octets("dn", wan.dnsPrimaryAddr),
    };
    return showOnlyArgument(request, arguments, env_tuplec);
}

int asp_flashGetCloneMac(Request& request, const Arguments& arguments) {
    DhcpcCfgParam& client = pRomeCfgParam->dhcpcCfgParam;
    showItem(
        request, arguments.item(),
        {field::hexOctets("cmac", client.cloneMac), field::flag("cmacValid", client.cmacValid)});
    return 0;
}

int asp_flashGetString(Request& request, const Arguments& arguments) {
    for (auto show : {showWords, showTypeRows, showDhcpServer, showHardware}) {
        show(request, arguments.item());
    }
    return 0;
}

int asp_getWanAddress(Request& request, const Arguments& arguments) {
    const IfCfgParam& wan = wanSide();
    if (wanType() == CONNTYPE_MULTIPLE_PPPOE) {
        showDefaultSession(request, arguments.item());
    } else if (const auto state = linkState(); state == DIALSTATE_CONNECTED) {
        showLink(request, arguments.item(), wan.ipAddr, wan.ipMask, wan.gwAddr, wan.dnsPrimaryAddr);
    } else if (state) {
        writeAddress(request, {});
    }
    return 0;
}

}  // namespace qm7::reference
