// Protection against floods, scans and malformed packets, and the blocking of their senders.
#include "base/strings.h"
#include "board/feature_init.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

// Its checkbox is "Enable_" and its name; a flood's threshold is "Count_" and its name.
struct Check {
    const char* name;
    uint32_t bit;  // In enableItem.
    Be16 DosCfgParam::*threshold = nullptr;
};

// In the order of the page: two groups of floods, the port scan, and the single attacks.
constexpr Check checks[] = {
    {"SYN_0", 0x1, &DosCfgParam::syn},
    {"FIN_0", 0x2, &DosCfgParam::fin},
    {"UDP_0", 0x8, &DosCfgParam::udp},
    {"ICMP_0", 0x4, &DosCfgParam::icmp},
    {"SYN_1", 0x4000, &DosCfgParam::perSrc_syn},
    {"FIN_1", 0x8000, &DosCfgParam::perSrc_fin},
    {"UDP_1", 0x20000, &DosCfgParam::perSrc_udp},
    {"ICMP_1", 0x10000, &DosCfgParam::perSrc_icmp},
    {"TcpUdpPortScan", 0x80000},
    {"TcpScan", 0x10},
    {"TcpSynWithData", 0x2000},
    {"TcpLand", 0x100},
    {"UdpEchoChargen", 0x40000},
    {"UdpBomb", 0x1000},
    {"UdpLand", 0x200},
    {"PingOfDeath", 0x20},
    {"IcmpSmurf", 0x80},
    {"IcmpLand", 0x400},
    {"IpSpoof", 0x800},
    {"TearDrop", 0x40},
};

constexpr size_t floodKinds = 4;
constexpr auto floods = std::span(checks).first(2 * floodKinds);
constexpr const Check& portScan = checks[floods.size()];
constexpr auto attacks = std::span(checks).subspan(floods.size() + 1);

constexpr Option scanLevels[] = {{0, "Low"}, {1, "High"}};

Field thresholdField(const Check& flood, DosCfgParam& dos) {
    return field::number("Count_", dos.*flood.threshold, 3, 3);
}

Field scanLevelField(DosCfgParam& dos) {
    return field::choice("Level_TcpUdpPortScan", dos.portScan_level, scanLevels);
}

void writeBox(Request& request, const Check& check, const DosCfgParam& dos) {
    writeCheckbox(request, concat("Enable_", check.name), dos.enableItem & check.bit);
}

void writeFloods(Request& request, const char* label, std::span<const Check> group,
                 DosCfgParam& dos) {
    openRow(request, label);
    request.write("<table>\n");
    for (const Check& flood : group) {
        const std::string_view name = flood.name;
        request.write("<tr><td>");
        writeBox(request, flood, dos);
        request.writeRaw(name.substr(0, name.find('_')));
        request.write("</td><td>");
        writeInput(request, thresholdField(flood, dos), name);
        request.write("Packets/Second</td></tr>\n");
    }
    request.write("</table>");
    closeRow(request);
}

void writeChecks(Request& request, DosCfgParam& dos) {
    writeFloods(request, "Whole System Flood", floods.first(floodKinds), dos);
    writeFloods(request, "Per-Source IP Flood", floods.last(floodKinds), dos);

    openRow(request, portScan.name);
    request.write("<table><tr><td>");
    writeBox(request, portScan, dos);
    request.write("Level</td><td>");
    writeInput(request, scanLevelField(dos));
    request.write("Sensitivity</td></tr></table>");
    closeRow(request);

    for (const Check& attack : attacks) {
        openRow(request, attack.name);
        writeBox(request, attack, dos);
        closeRow(request);
    }
    request.write(
        "<tr><td colspan=2>"
        "<input type=button name=selectall value=\"SelectALL\" onClick=\"dos_SelectAll()\"> "
        "<input type=button name=clearall value=\"ClearALL\" "
        "onClick=\"dos_ClearAll()\"></td></tr>\n");
}

void writeDisabling(Request& request, const char* value) {
    const auto line = [&](const char* prefix, const char* name) {
        request.print("document.dos.%s%s.disabled = %s;\n", prefix, name, value);
    };
    for (const Check& check : checks) {
        line("Enable_", check.name);
        if (check.threshold) line("Count_", check.name);
        if (&check == &portScan) line("Level_", check.name);
    }
    line("", "selectall");
    line("", "clearall");
}

void writeTicking(Request& request, const char* value) {
    for (const Check& check : checks) {
        request.print("document.dos.Enable_%s.checked = %s;\n", check.name, value);
    }
}

void writeThresholdTests(Request& request) {
    for (const Check& flood : floods) {
        request.print(
            "if (document.dos.Enable_%s.checked && document.dos.Count_%s.value == 0) "
            "{ alert('ThresHold Can NOT be 0.'); return false; }\n",
            flood.name, flood.name);
    }
}

// The switch of the checks, which is off while none of them is chosen.
Field enableField(DosCfgParam& dos) {
    return field::flag("enable", dos.enable);
}

bool checksFit(const Request& request, DosCfgParam& dos) {
    for (const Check& check : checks) {
        if (check.threshold && !fitsFields(request, {thresholdField(check, dos)}, check.name)) {
            return false;
        }
    }
    return fitsFields(request, {scanLevelField(dos), enableField(dos)});
}

// Each value fits its field: checksFit has been asked.
void storeChecks(const Request& request, DosCfgParam& dos) {
    dos.enableItem = 0;
    for (const Check& check : checks) {
        if (request.number(concat("Enable_", check.name)) != 0) dos.enableItem |= check.bit;
        if (check.threshold) (void)storeFields(request, {thresholdField(check, dos)}, check.name);
    }
    dos.enable = 0;
    if (dos.enableItem != 0) (void)storeFields(request, {enableField(dos)});
    (void)storeFields(request, {scanLevelField(dos)});
    if (dos.portScan_level >= std::size(scanLevels)) dos.portScan_level = 0;
}

// The switch has only one of these for both sessions.
[[nodiscard]] bool storeForBothSessions(const Request& request, Field (*fieldOf)(DosCfgParam&)) {
    if (!fitsFields(request, {fieldOf(pRomeCfgParam->dosCfgParam[0])})) return false;
    for (DosCfgParam& dos : pRomeCfgParam->dosCfgParam) (void)storeFields(request, {fieldOf(dos)});
    return true;
}

Field ignoreLanField(DosCfgParam& dos) {
    return field::flag("ignore_lan", dos.ignoreLanSideCheck);
}

}  // namespace

int asp_dos(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    const unsigned session = asp_multiSession(request, item);
    DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
    showItem(
        request, item,
        {field::flag("ENABLE", dos.enable), field::flag("Ignore_Lan", dos.ignoreLanSideCheck)});
    if (item == "MS") request.print("%u", session);
    if (item == "dosList") writeChecks(request, dos);
    if (item == "dosItemAvailable") writeDisabling(request, "false");
    if (item == "dosItemUnavailable") writeDisabling(request, "true");
    if (item == "ThresHoldCheck") writeThresholdTests(request);
    if (item == "SelectAllItem") writeTicking(request, "true");
    if (item == "ClearAllItem") writeTicking(request, "false");
    return 0;
}

void asp_setDos(Request& request) {
    const unsigned session = postedSession(request);
    DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
    if (!checksFit(request, dos) || !fitsFields(request, {ignoreLanField(dos)})) {
        return refuseValue(request);
    }
    storeChecks(request, dos);
    (void)storeForBothSessions(request, ignoreLanField);
    const auto putInForce = [session] {
        dos_setLimits(session);
        dos_apply(session);
    };
    putInForce();
    saveAndRedirect(request, TabId::Dos, "dos.asp", session, putInForce);
}

int asp_dosProc(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    const unsigned session = asp_multiSession(request, item);
    DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
    showItem(request, item,
             {field::box("SIPBLOCK_ENABLE", dos.sipblock_enable),
              field::number("SIPBLOCK_PRISONTIME", dos.sipblock_PrisonTime)});
    if (item == "MS") request.print("%u", session);
    return 0;
}

void asp_setDosProc(Request& request) {
    const unsigned session = postedSession(request);
    if (request.text("blockAllBlockedIp") == "FreeALL") {
        rtl8651_dosProc_blockSip_freeAll();
        return redirectToSession(request, "dos.asp", session);
    }
    DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
    const auto before = dos.sipblock_enable;
    if (!storeFields(request, {field::box("sipblock_enable", dos.sipblock_enable)})) {
        return refuseValue(request);
    }
    if (dos.sipblock_enable == 1) {
        const bool stored = storeForBothSessions(request, [](DosCfgParam& each) {
            return field::number("sipblock_prisontime", each.sipblock_PrisonTime);
        });
        if (!stored) {
            dos.sipblock_enable = before;
            return refuseValue(request);
        }
    }
    const auto putInForce = [session, &dos] {
        if (dos.sipblock_enable == 1)
            rtl8651_dosProc_blockSip_setPrisonTime(dos.sipblock_PrisonTime);
        rtl8651_dosProc_blockSip_enable(session, dos.sipblock_enable);
    };
    putInForce();
    saveAndRedirect(request, TabId::Dos, "dos.asp", session, putInForce);
}

}  // namespace qm7::reference
