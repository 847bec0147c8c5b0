// The rate limits: eight for the LAN side and eight for the WAN side.
#include "board/qos.h"
#include "rtl8651/command.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

constexpr unsigned entriesPerSide = 8;

constexpr Option ends[] = {{1, "src IP"}, {0, "dst IP"}};
constexpr Option protocols[] = {{0, "TCP"}, {1, "UDP"}, {2, "IP"}};
constexpr Option units[] = {{0, "Kbps"}, {1, "Mbps"}};
constexpr Option counts[] = {{1, "byteCount"}, {0, "pktCount"}};
constexpr Option actions[] = {{1, "DropLog"}, {0, "Drop"}};

// What the form's switch disables.
constexpr const char* switchedControls[] = {"srcDst",  "ip",         "ipMask",     "proto",
                                            "sport",   "eport",      "rate",       "isByteCount",
                                            "maxRate", "ruleAction", "apply_entry"};

Fields limitFields(RateLimitEntry& entry) {
    return {field::word("srcDst", entry.isSrcIp, ends, 0),
            field::address("ip", entry.ip),
            field::address("ipMask", entry.ipMask),
            field::word("proto", entry.protoType, protocols, 2),
            field::number("sport", entry.s_port),
            field::number("eport", entry.e_port),
            field::number("rate", entry.rate, 6, 0),
            field::word("rateUnit", entry.rateUnit, units, 1),
            field::word("isByteCount", entry.isByteCount, counts, 0),
            field::number("maxRate", entry.maxRate, 6, 0),
            field::word("maxRateUnit", entry.maxRateUnit, units, 1),
            field::word("ruleAction", entry.isDropLog, actions, 1),
            field::box("apply_entry", entry.enable)};
}

void writeDisabling(Request& request, const char* value) {
    for (unsigned index = 0; index < pRomeCfgParam->rateLimitCfgParam.entry.size(); ++index) {
        for (const char* control : switchedControls) {
            request.print("rateLimit_Form.%s%u.disabled=%s;\n", control, index, value);
        }
    }
}

void writeScript(Request& request) {
    request.write(
        "<SCRIPT LANGUAGE=\"JavaScript\">\nfunction rateLimit_FormSwitch() {\n"
        "\tif (rateLimit_Form.ab_switch.checked == false) { \n");
    writeDisabling(request, "true");
    request.write("} else { \n");
    writeDisabling(request, "false");
    request.write(
        "}\n\n}function onload_func() { rateLimit_FormSwitch(); }\n</SCRIPT>\n</head>\n"
        "<body bgcolor=\"#ffffff\" text=\"#000000\" onload=\"onload_func()\">\n");
}

void writeSideHeading(Request& request, const char* side) {
    request.print("<tr><td colspan=14><b>%s</b></td></tr>\n", side);
    writeHeadings(request, {"Priority", "src/dst", "IP Address", "IP Mask", "Protocol",
                            "Start Port", "End Port", "Rate", "Unit", "isByteCount", "Max Rate",
                            "Unit", "Drop Log", "Enable"});
}

void writeLimit(Request& request, RateLimitEntry& entry, unsigned index) {
    request.print("<tr><td bgColor=#aaddff>%u</td>\n", index % entriesPerSide);
    for (const Field& field : limitFields(entry)) {
        request.write("\t<td bgColor=#ddeeff align=center>");
        if (field.kind == Field::Kind::Word) {
            request.print("<select name=%s%u>", field.name, index);
            writeOptions(request, field);
            // Browsers end the select with its cell.
            request.write("</selected>");
        } else {
            writeInput(request, field, std::to_string(index));
        }
        request.write("</td>\n");
    }
    request.write("</tr>\n");
}

void putLimitsInForce() {
    RateLimitCfgParam& limits = pRomeCfgParam->rateLimitCfgParam;
    rtl8651_flushRateLimitGroup(wanInterface);
    rtl8651_flushRateLimitGroup(lanInterface);
    for (unsigned index = 0; limits.enable && index < limits.entry.size(); ++index) {
        RateLimitEntry& entry = limits.entry[index];
        if (entry.enable == 1) asp_addRateLimitRule(entry, index);
    }
}

}  // namespace

int asp_rateLimit(Request& request, const Arguments&) {
    RateLimitCfgParam& limits = pRomeCfgParam->rateLimitCfgParam;
    writeScript(request);
    request.write(
        "<form method=\"post\" action=\"/goform/asp_setRateLimit\" name=rateLimit_Form>\n"
        "<h3>Hardware Rate Policing QoS</h3>\n");
    writeInput(request, field::flag("ab_switch", limits.enable), {},
               " onClick=\"rateLimit_FormSwitch()\"");
    request.write("Enable\n<table>\n");
    for (unsigned index = 0; index < limits.entry.size(); ++index) {
        if (index % entriesPerSide == 0) writeSideHeading(request, index == 0 ? "LAN" : "WAN");
        writeLimit(request, limits.entry[index], index);
    }
    closeForm(request);
    return 0;
}

void asp_setRateLimit(Request& request) {
    RateLimitCfgParam& limits = pRomeCfgParam->rateLimitCfgParam;
    const auto suffixOf = [](unsigned index) { return std::to_string(index); };
    if (request.text("ab_switch") == "1" &&
        !rowsFit(request, limits.entry, limitFields, suffixOf)) {
        return refuseValue(request);
    }
    limits.enable = request.text("ab_switch") == "1";
    for (unsigned index = 0; limits.enable && index < limits.entry.size(); ++index) {
        (void)storeFields(request, limitFields(limits.entry[index]), std::to_string(index));
    }
    putLimitsInForce();
    saveAndRedirect(request, TabId::RateLimit, "ratelimit.asp", putLimitsInForce);
}

}  // namespace qm7::reference
