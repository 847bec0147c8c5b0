// The switch's ports: which side each is on, its link and cable, and each side's traffic.
#include "base/strings.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

// The last port is the internal one; it has no cable and cannot be changed.
constexpr unsigned miiPort = 5;
constexpr uint32_t cableOpen = 0x200, cableShort = 0x400;
constexpr uint32_t faultDistanceBits = 0x1FF;  // Half metres.

VlanCfgParam& vlan(size_t row) {
    return pRomeCfgParam->vlanCfgParam[row];
}

const char* selectedIf(bool on) {
    return on ? "selected" : "";
}

void setBit(Be32& ports, unsigned port, bool on) {
    ports = on ? ports | 1U << port : ports & ~(1U << port);
}

void writeCable(Request& request, uint32_t diagnosis, bool inRed) {
    const unsigned halfMetres = diagnosis & faultDistanceBits;
    if (halfMetres == 0 || !(diagnosis & (cableOpen | cableShort))) {
        return request.write("No cable detected");
    }
    request.print("%sCable %s %u.%u meters away%s", inRed ? "<font color=red>" : "",
                  diagnosis & cableShort ? "short at" : "open", halfMetres / 2, halfMetres % 2 * 5,
                  inRed ? "</font>" : "");
}

void writeLink(Request& request, unsigned port, bool faultsInRed) {
    if (port == miiPort) return request.write("Link is Up");
    PortStatus status{};
    rtl8651_checkEthernetPortStatus(port, status);
    if (status.link) {
        request.print("Link is Up. %sMbps, %s duplex", status.is100Mbit ? "100" : "10",
                      status.fullDuplex ? "full-" : "half-");
    } else {
        request.write("Link is down. ");
        writeCable(request, status.diagnosis, faultsInRed);
    }
}

int writeSide(Request& request, size_t row, uint32_t counter) {
    const uint32_t ports = vlan(row).enablePorts & vlan(row).memberPort;
    for (unsigned port = 0; port <= miiPort; ++port) {
        if (!(ports & 1U << port)) continue;
        request.print("<tr><td bgColor=#aaddff align=center>Port %u%s</td>%s", port,
                      port == miiPort ? "(MII)" : "", valueCell);
        writeLink(request, port, row == lanRow);
        request.write("</td></tr>");
    }

    IntfCounters traffic{};
    rtl8651_getIntfCounters(counter, traffic);
    request.print(
        "<tr><td bgColor=#aaddff>Received</td><td bgColor=#ddeeff>%u packets, %u bytes</td></tr>"
        "<tr><td bgColor=#aaddff>Transmitted</td><td bgColor=#ddeeff>%u packets, %u bytes</td></tr>"
        "<tr><td bgColor=#aaddff>Dropped</td><td bgColor=#ddeeff>%u packets</td></tr>",
        traffic.rxPackets, traffic.rxBytes, traffic.txPackets, traffic.txBytes, traffic.dropped);
    return 0;
}

}  // namespace

int asp_port(Request& request, const Arguments&) {
    writeHeadings(request, {"Port <br>Number", "Interface", "On/Off"});
    for (unsigned port = 0; port <= miiPort; ++port) {
        const uint32_t bit = 1U << port;
        const bool on = (vlan(wanRow).enablePorts | vlan(lanRow).enablePorts) & bit;
        const bool onWan = on && (vlan(wanRow).memberPort & bit);
        const bool onLan = on && !onWan && (vlan(lanRow).memberPort & bit);
        request.print(
            "<tr>\n<td bgColor=#ddeeff>\n\t\t%u%s\n\t</td>\n"
            "<td bgColor=#ddeeff><select name=interface%u %s onChange=\"selectSwitch();\">"
            "<option value=0 %s>LAN<option value=1 %s>WAN</select></td>\n"
            "<td bgColor=#ddeeff><select name=enable%u  onChange=\"selectSwitch();\">"
            "<option value=0 %s>Off<option value=1 %s>ON</select></td>\n</td>\n</tr>\n",
            port, port == miiPort ? "(MII)" : "", port, on ? "" : "disabled", selectedIf(onLan),
            selectedIf(onWan), port, selectedIf(!on), selectedIf(on));
    }
    return 0;
}

// Neither saved nor applied: the next form that saves takes it along.
void asp_setPort(Request& request) {
    for (unsigned port = 0; port < miiPort; ++port) {
        const bool on = request.number(format("enable%u", port)) != 0;
        const size_t side = request.number(format("interface%u", port)) != 0 ? wanRow : lanRow;
        for (const size_t row : {wanRow, lanRow}) {
            setBit(vlan(row).enablePorts, port, on);
            setBit(vlan(row).memberPort, port, on && row == side);
        }
    }
    request.redirect("lan.asp");
}

int asp_getLanPortStatus(Request& request, const Arguments&) {
    return writeSide(request, lanRow, lanCounter);
}

int asp_getWanPortStatus(Request& request, const Arguments&) {
    return writeSide(request, wanRow, wanCounter);
}

}  // namespace qm7::reference
