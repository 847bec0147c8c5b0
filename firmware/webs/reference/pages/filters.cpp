// What the switch drops: by address and port, by URL, and UDP packets by size.
#include "base/parse.h"
#include "base/strings.h"
#include "board/firewall.h"
#include "board/inbound.h"
#include "board/wan.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

constexpr Option policies[] = {{0, "Allow all except ACL (without log)"},
                               {2, "Allow all except ACL (with log)"}};
constexpr Option directions[] = {{0, "Egress, Destination IP/Port"},
                                 {1, "Ingress, Destination IP/Port"},
                                 {2, "Egress, Source IP/Port"},
                                 {3, "Ingress, Source IP/Port"}};
constexpr Option ruleTypes[] = {{ACLTYPE_TCP, "TCP"}, {ACLTYPE_UDP, "UDP"}, {ACLTYPE_IP, "IP"}};

constexpr unsigned smallestUdpLimit = 3, largestUdpLimit = 30;

Field policyField() {
    return field::choice("policy", pRomeCfgParam->aclGlobalCfgParam.policy, policies);
}

Field lanPermitField() {
    return field::box("lanPermit", pRomeCfgParam->aclGlobalCfgParam.lanPermit);
}

Fields ruleFields(AclCfgParam& row) {
    return {field::choice("d", row.direction, directions), field::octets("ip", row.ip),
            field::choice("t", row.type, ruleTypes), field::number("p", row.port),
            field::flag("e", row.enable)};
}

void writeLanRule(Request& request) {
    const IfCfgParam& lan = lanSide();
    request.print("<tr>%s0</td>%sIngress, Desination IP/Port</td>%s%s/%s</td>%sIP</td>%s</td>",
                  valueCell, valueCell, valueCell, (lan.ipAddr & lan.ipMask).str().c_str(),
                  lan.ipMask.str().c_str(), valueCell, valueCell);
    writeInputCells(request, {lanPermitField()}, {});
    request.write("</tr>\n");
}

using UrlRows = decltype(RomeCfgParam::urlfilterCfgParam)::value_type;

void changeUrlRule(decltype(rtl8651_addURLFilterRule) change, unsigned session,
                   const UrlfilterCfgParam& row) {
    if (row.enable != 1) return;
    change(session, row.string.str().c_str(), row.string.size(), row.ip_start, row.ip_end);
}

// Takes the rules of `inForce` out of the switch and puts those of the session's rows in.
void replaceUrlRules(unsigned session, const UrlRows& inForce) {
    for (const UrlfilterCfgParam& row : inForce)
        changeUrlRule(rtl8651_delURLFilterRule, session, row);
    for (const UrlfilterCfgParam& row : pRomeCfgParam->urlfilterCfgParam[session]) {
        changeUrlRule(rtl8651_addURLFilterRule, session, row);
    }
}

Fields urlFields(UrlfilterCfgParam& row, Text<32>& clients) {
    return {field::text("string", row.string), field::text("ipRange", clients, 31, 31),
            field::box("enable", row.enable)};
}

}  // namespace

int asp_acl(Request& request, const Arguments& arguments) {
    // The template calls this inside a script, and closes the table and the form.
    request.write("</script>\n<body>\n<h3>Hardware Access Control List</h3>\n");
    const unsigned session = asp_multiSession(request, arguments.item());
    writeSessionForm(request, "acl.asp");
    request.write("<form name=fm method=get action=\"/goform/asp_setAcl\">\nPolicy: ");
    writeInput(request, policyField());
    request.write("<table>\n");
    writeHeadings(request, {"Priority", "Direction", "IP", "Type", "Port", "Enable"});
    writeLanRule(request);
    for (unsigned number = 1; AclCfgParam & row : pRomeCfgParam->aclCfgParam[session]) {
        request.print("<tr>%s%u</td>", valueCell, number);
        writeInputCells(request, ruleFields(row), format("%02u", number++));
        request.write("</tr>\n");
        writeHidden(request, "ms", session);
    }
    return 0;
}

void asp_setAcl(Request& request) {
    const unsigned session = postedSession(request);
    const auto suffixOf = [](unsigned index) { return format("%02u", index + 1); };
    if (!rowsFit(request, pRomeCfgParam->aclCfgParam[session], ruleFields, suffixOf) ||
        !storeFields(request, {policyField(), lanPermitField()})) {
        return refuseValue(request);
    }
    for (unsigned number = 1; AclCfgParam & row : pRomeCfgParam->aclCfgParam[session]) {
        const std::string suffix = format("%02u", number++);
        (void)storeFields(request, ruleFields(row), suffix);
        row.enable = request.number("e" + suffix) == 1 && (!row.ip.isZero() || row.port != 0);
    }
    acl_tableDriverAccess();
    saveAndRedirect(request, TabId::Acl, "acl.asp", session, acl_tableDriverAccess);
}

int asp_urlFilter(Request& request, const Arguments& arguments) {
    const unsigned session = asp_multiSession(request, arguments.item());
    if (arguments.item() == "ms") return 0;
    writeHidden(request, "ms", session);
    for (unsigned index = 0; UrlfilterCfgParam & row : pRomeCfgParam->urlfilterCfgParam[session]) {
        Text<32> clients;
        clients = concat(row.ip_start.str(), "-", row.ip_end.str());
        writeInputRow(request, urlFields(row, clients), std::to_string(index++));
    }
    return 0;
}

void asp_setUrlFilter(Request& request) {
    const unsigned session = postedSession(request);
    UrlRows& rows = pRomeCfgParam->urlfilterCfgParam[session];
    Text<32> clientsPosted{};
    const auto fieldsOf = [&clientsPosted](UrlfilterCfgParam& row) {
        return urlFields(row, clientsPosted);
    };
    const auto suffixOf = [](unsigned index) { return std::to_string(index); };
    const auto rangesFit = [&] {
        for (unsigned index = 0; index < rows.size(); ++index) {
            if (!postedRange(request.text("ipRange" + suffixOf(index)))) return false;
        }
        return true;
    };
    if (!rowsFit(request, rows, fieldsOf, suffixOf) || !rangesFit()) return refuseValue(request);
    const UrlRows before = rows;
    for (unsigned index = 0; UrlfilterCfgParam & row : rows) {
        Text<32> clients{};
        (void)storeFields(request, urlFields(row, clients), std::to_string(index++));
        const auto [first, last] = postedRange(clients).value();
        row.ip_start = first;
        row.ip_end = last;
    }
    replaceUrlRules(session, before);
    const UrlRows posted = rows;
    saveAndRedirect(request, TabId::Urlfilter, "urlfilter.asp", session,
                    [&] { replaceUrlRules(session, posted); });
}

int asp_udpBlocking(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    const unsigned session = asp_multiSession(request, item);
    const UdpblockCfgParam& blocking = pRomeCfgParam->udpblockCfgParam[session];
    if (item == "MS") request.print("%u", session);
    if (item == "enable") request.write(checkedIf(blocking.enable == 1));
    for (unsigned size = smallestUdpLimit; item == "size" && size <= largestUdpLimit; ++size) {
        writeOption(request, size, size == blocking.size, std::to_string(size).c_str());
    }
    return 0;
}

void asp_setUdpBlocking(Request& request) {
    const unsigned session = postedSession(request);
    UdpblockCfgParam& blocking = pRomeCfgParam->udpblockCfgParam[session];
    if (!storeFields(request, {field::number("size", blocking.size)})) return refuseValue(request);
    blocking.enable = request.number("enable") == 1;
    save(request, TabId::Udpblock);
    udp_tableDriverAccess(session);
    redirectToSession(request, "udpblocking.asp", session);
}

}  // namespace qm7::reference
