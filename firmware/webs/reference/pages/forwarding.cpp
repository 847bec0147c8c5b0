// Handing WAN traffic to a LAN host: the DMZ, port triggers, and whole IP protocols.
#include "base/strings.h"
#include "board/firewall.h"
#include "board/inbound.h"
#include "board/wan.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

constexpr Option triggerProtocols[] = {
    {PROTOCOL_TCP, "TCP"}, {PROTOCOL_UDP, "UDP"}, {PROTOCOL_BOTH, "BOTH"}};

// The indexes are positions in triggerFields.
constexpr char overlapScript[] = R"(function checkRange() {
    var row_e = 7, max_rows = %zu, type_idx = 3, trigger_s = 4, trigger_f = 5, enable_idx = 6;
    var e = document.getElementsByName("n01")[0].form.elements, first = 0;
    while (e[first].name != "n01") first++;
    function at(row, index) { return e[first + row * row_e + index]; }
    for (var i = 0; i < max_rows; i++) {
        for (var j = i + 1; j < max_rows; j++) {
            if (!at(i, enable_idx).checked || !at(j, enable_idx).checked) continue;
            if (at(i, type_idx).value != at(j, type_idx).value) continue;
            var si = +at(i, trigger_s).value, fi = +at(i, trigger_f).value;
            var sj = +at(j, trigger_s).value, fj = +at(j, trigger_f).value;
            if ((sj >= si && sj <= fi) || (fj >= si && fj <= fi) || (sj <= si && fj >= fi)) {
                alert('Trigger port range overlap!');
                return false;
            }
        }
    }
    return true;
}
)";

Fields triggerFields(SpecialapCfgParam& row) {
    return {field::text("n", row.name, 15, 15),
            field::choice("it", row.inType, triggerProtocols),
            field::text("ir", row.inRange, 40, 80),
            field::choice("ot", row.outType, triggerProtocols),
            field::number("os", row.outStart),
            field::number("of", row.outFinish),
            field::box("e", row.enable)};
}

std::string portList(std::string_view typed) {
    std::string list;
    for (const char c : typed.substr(0, sizeof SpecialapCfgParam::inRange)) {
        if (isDigit(c) || c == ',' || c == '-') list += c;
        if (c == ' ') list += ',';
    }
    return list;
}

Fields protocolFields(PbnatCfgParam& row) {
    return {field::number("protocol_", row.protocol, 3, 3), field::address("IntIp_", row.IntIp),
            field::flag("enabled_", row.enabled)};
}

}  // namespace

int asp_dmz(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    const unsigned session = asp_multiSession(request, item);
    DmzCfgParam& dmz = pRomeCfgParam->dmzCfgParam[session];
    if (item == "MS") request.print("%u", session);
    if (item == "enable") request.write(checkedIf(dmz.enable == 1));
    if (item == "dmzIp") showItem(request, arguments[1], {field::octets("", dmz.dmzIp)});
    return 0;
}

void asp_setDmz(Request& request) {
    const unsigned session = postedSession(request);
    DmzCfgParam& dmz = pRomeCfgParam->dmzCfgParam[session];
    const Ipv4 wan =
        wanType() == CONNTYPE_MULTIPLE_PPPOE ? pppoeRow(session).ipAddr : wanSide().ipAddr;
    if (!storeFields(request, {field::octets("ip", dmz.dmzIp)})) return refuseValue(request);
    removeDmzHost(session);
    if (request.number("enable") != 1) {
        dmz.enable = 0;
    } else if (installDmzHost(session, wan, dmz.dmzIp) == 0) {
        dmz.enable = 1;
    }
    saveAndRedirect(request, TabId::Dmz, "dmz.asp", session, [&] {
        removeDmzHost(session);
        if (dmz.enable == 1) (void)installDmzHost(session, wan, dmz.dmzIp);
    });
}

int asp_specialApplication(Request& request, const Arguments& arguments) {
    const unsigned session = asp_multiSession(request, arguments.item());
    auto& rows = pRomeCfgParam->specialapCfgParam[session];
    if (arguments.item() == "JS") request.print(overlapScript, rows.size());
    if (arguments.item() != "content") return 0;

    writeHidden(request, "ms", session);
    request.write("<table>\n");
    writeHeadings(request, {"Name", "Incoming<BR>Type", "Incoming Port Range", "Trigger<BR>Type",
                            "Trigger<BR>Start Port", "Trigger<BR>Finish Port", "Enable"});
    for (unsigned number = 1; SpecialapCfgParam & row : rows) {
        writeInputRow(request, triggerFields(row), format("%02u", number++));
    }
    request.write("</table>\n");
    return 0;
}

void asp_setSpecialApplication(Request& request) {
    const unsigned session = postedSession(request);
    const auto suffixOf = [](unsigned index) { return format("%02u", index + 1); };
    if (!rowsFit(request, pRomeCfgParam->specialapCfgParam[session], triggerFields, suffixOf)) {
        return refuseValue(request);
    }
    for (unsigned number = 1; SpecialapCfgParam & row : pRomeCfgParam->specialapCfgParam[session]) {
        const std::string suffix = format("%02u", number++);
        (void)storeFields(request, triggerFields(row), suffix);
        row.inRange = portList(request.text("ir" + suffix));
    }
    acl_tableDriverAccess();
    saveAndRedirect(request, TabId::Specialap, "specialap.asp", session, acl_tableDriverAccess);
}

int asp_pbnat(Request& request, const Arguments&) {
    const unsigned session = asp_multiSession(request, "ms");
    request.write("<form name=fm action=\"/goform/asp_setPbnat\">\n");
    writeHidden(request, "ms", session);
    request.write("<table>\n");
    writeHeadings(request, {"IP Protocol Number", "Internal IP", "Enabled"});
    for (unsigned index = 0; PbnatCfgParam & row : pRomeCfgParam->pbnatCfgParam[session]) {
        writeInputRow(request, protocolFields(row), std::to_string(index++));
    }
    request.write("</table>\n<input type=submit value=\"Apply\">\n</form>\n");
    return 0;
}

void asp_setPbnat(Request& request) {
    const unsigned session = postedSession(request);
    const auto suffixOf = [](unsigned index) { return std::to_string(index); };
    if (!rowsFit(request, pRomeCfgParam->pbnatCfgParam[session], protocolFields, suffixOf)) {
        return refuseValue(request);
    }
    // Where the link that is up put the session's rules in, 3G included; nothing while it is down.
    const Ipv4 wan =
        wanType() == CONNTYPE_MULTIPLE_PPPOE ? board_getExternalIp(session) : wanAddress(session);
    pbnat_ipdown(session);
    for (unsigned index = 0; PbnatCfgParam & row : pRomeCfgParam->pbnatCfgParam[session]) {
        (void)storeFields(request, protocolFields(row), std::to_string(index++));
    }
    save(request, TabId::Pbnat);
    pbnat_ipup(session, wan);
    redirectToSession(request, "pbnat.asp", session);
}

}  // namespace qm7::reference
