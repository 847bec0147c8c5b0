// The firewall page and the IP-filter page. Their rules share one table and each lists its own.
#include <cstdio>

#include "base/encode.h"
#include "base/strings.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/advanced/rule_table.h"
#include "webs/pages/advanced/rule_text.h"
#include "webs/pages/markup.h"

namespace qm7 {
namespace {

using Rule = AclCfgParam;

// What Rule::filter holds.
enum Owner : uint8_t { FirewallPage, FilterPage };

constexpr uint16_t icmpEchoRequest = 8;

constexpr RuleTable<Rule> table{cfg.rule, cfg.rule_num};
Rule ruleTmp;

Range<Ipv4> sourcesOf(const Rule& rule) {
    return {rule.ip, rule.src_end_ip};
}

Range<Ipv4> destinationsOf(const Rule& rule) {
    return {rule.dst_start_ip, rule.dst_end_ip};
}

Range<uint16_t> portsOf(const Rule& rule) {
    return {rule.port, rule.end_port};
}

// Where a rule stands in its page's list, and in the table.
struct Place {
    int listed, index;
};

template <Owner page, std::string (*write)(const Rule&, Place)>
std::optional<std::string> listOf(const VarEntry&, int index) {
    const auto isOwn = [](const Rule& rule) {
        return (rule.filter == FilterPage) == (page == FilterPage);
    };
    const Rule* rule = table.at(index);
    if (!rule) return std::nullopt;
    if (!isOwn(*rule)) return "";
    const auto listed = std::ranges::count_if(table.rules().first(index), isOwn);
    return write(*rule, {static_cast<int>(listed), index});
}

std::string dataRow(const Rule& rule, Place place, const std::string& middle) {
    return format("rDat[%d] = \"%d,%d,%s,%s\"\r\n", place.listed, place.index, rule.enable,
                  middle.c_str(), scriptFields(scheduleOf(rule)).c_str());
}

std::string filterData(const Rule& rule, Place place) {
    return dataRow(rule, place,
                   format("%s,%s,%d", scriptFields(sourcesOf(rule)).c_str(),
                          scriptFields(portsOf(rule)).c_str(), rule.type));
}

std::string firewallData(const Rule& rule, Place place) {
    return dataRow(
        rule, place,
        format("%s,%d,%d,%s,%d,%s,%d,%s", scriptRowField(rule.name).c_str(), rule.allow,
               static_cast<int8_t>(rule.src_iface), scriptFields(sourcesOf(rule)).c_str(),
               static_cast<int8_t>(rule.dst_iface), scriptFields(destinationsOf(rule)).c_str(),
               rule.type, scriptFields(portsOf(rule)).c_str()));
}

std::string listRow(const Rule& rule, Place place, std::string_view font,
                    std::vector<std::string> cells) {
    const std::string entry = entryName(rule);
    cells.push_back(show_edit_icon1(place.listed, place.index, entry) +
                    show_del_icon(place.index, entry));
    std::string markup = format(
        R"(<tr><td align="left"><input type="checkbox" id="e%d" name="e%d" %s disabled></td>)",
        place.listed, place.listed, checkedIf(rule.enable));
    for (const std::string& cell : cells) {
        markup += concat(R"(<td align="left"><font )", font, R"( color="#000000">)", cell,
                         "</font></td>");
    }
    return markup + "</tr>\r\n";
}

std::string filterRow(const Rule& rule, Place place) {
    return listRow(rule, place, R"(face="Arial" size="2")",
                   {IPRange2Str(sourcesOf(rule)), "* ", AppTime2Str(scheduleOf(rule))});
}

std::string firewallRow(const Rule& rule, Place place) {
    return listRow(rule, place, "face=Arial size=2",
                   {rule.allow == ACL_ALLOW ? "Allow" : "Deny", htmlEscape(rule.name),
                    concat(IfaceName(rule.src_iface), ",", IPRange2Str(sourcesOf(rule))),
                    concat(IfaceName(rule.dst_iface), ",", IPRange2Str(destinationsOf(rule))),
                    concat(Protocol2Str(rule.type, true), ",", PortRange2Str(portsOf(rule)))});
}

constexpr char pingRuleRow[] =
    R"(<TR><TD align="left"><INPUT disabled type=checkbox CHECKED name=e00></TD>)"
    R"(<TD align="left"><font face=Arial size=2 color="#000000">Allow</font></TD>)"
    R"(<TD align="left"><font face=Arial size=2 color="#000000" >Allow to Ping WAN port</font></TD>)"
    R"(<TD align="left"><font face=Arial size=2 color="#000000">WAN,*</font></TD>)"
    R"(<TD align="left"><font face=Arial size=2 color="#000000">WAN</font></TD>)"
    R"(<TD align="left"><font face=Arial size=2 color="#000000">ICMP,8</font></TD></TR>)";

// Ends with the rule that the tools page's ping switch stands for.
std::optional<std::string> firewall_list(const VarEntry& row, int index) {
    if (std::cmp_equal(index, table.count) && cfg.wan_ping) return pingRuleRow;
    return listOf<FirewallPage, firewallRow>(row, index);
}

constexpr ListFunction firewall_data_list = listOf<FirewallPage, firewallData>;
constexpr ListFunction ip_data_list = listOf<FilterPage, filterData>;
constexpr ListFunction ip_filter_list = listOf<FilterPage, filterRow>;

constexpr auto sharedRows = joinRows(withRuleRows(row::oneOf("enable", ruleTmp.enable, 0, 1),
                                                  row::input("port1"), row::input("port2")),
                                     scheduleRows(ruleTmp));

constexpr auto firewallRows =
    joinRows(sharedRows, std::array{
                             row::u32("MaxRow", cfg.rule_num),
                             row::list("firewall_data_list", firewall_data_list, VF_RAW),
                             row::list("firewall_list", firewall_list, VF_RAW),
                             row::input("priorList"),
                             row::text("name", ruleTmp.name, VF_ENTRY),
                             row::oneOf("action", ruleTmp.allow, ACL_ALLOW, ACL_DENY, VF_ENTRY),
                             row::oneOf("srcIface", ruleTmp.src_iface, -1, IFACE_WAN, VF_ENTRY),
                             row::input("srcIP1"),
                             row::input("srcIP2"),
                             row::oneOf("dstIface", ruleTmp.dst_iface, -1, IFACE_WAN, VF_ENTRY),
                             row::input("dstIP1"),
                             row::input("dstIP2"),
                             row::oneOf("proto", ruleTmp.type, ACLTYPE_TCP, ACLTYPE_ALL, VF_ENTRY),
                         });

constexpr auto filterRows =
    joinRows(sharedRows, std::array{
                             row::list("ip_data_list", ip_data_list, VF_RAW),
                             row::list("ip_list", ip_filter_list, VF_RAW),
                             row::constant("filters", "0"),
                             row::input("ip1"),
                             row::input("ip2"),
                         });

// Reads the inputs `name`1 and `name`2. 0.0.0.0 alone is refused: it marks an unused row.
bool readAddresses(const WebVar& request, std::string_view name, Ipv4& first, Ipv4& last) {
    const auto range = check_ip_range(request.postedText(concat(name, "1")),
                                      request.postedText(concat(name, "2")));
    if (!range || range->last.isZero()) return false;
    first = range->first;
    last = range->last;
    return true;
}

std::optional<Range<uint16_t>> postedPorts(const WebVar& request, uint8_t protocol) {
    if (protocol == ACLTYPE_ICMP) return Range<uint16_t>{icmpEchoRequest, icmpEchoRequest};
    if (!request.posted("port1") && !request.posted("port2")) return Range<uint16_t>{};
    return check_port_range(request.postedText("port1"), request.postedText("port2"));
}

std::optional<Rule> readFirewallRule(const WebVar& request, const Rule*) {
    Rule rule = takePosted(request, ruleTmp);
    if (!readAddresses(request, "srcIP", rule.ip, rule.src_end_ip)) {
        return refuseRule(Msg::InvalidSourceRange);
    }
    if (!readAddresses(request, "dstIP", rule.dst_start_ip, rule.dst_end_ip)) {
        return refuseRule(Msg::InvalidDestinationRange);
    }
    const auto ports = postedPorts(request, rule.type);
    if (!ports) return refuseRule(Msg::InvalidPortRange);
    rule.port = ports->first;
    rule.end_port = ports->last;

    std::printf("ruleTmp.ru_proto = %d, ruleTmp.ru_src_iface = %d\n", rule.type,
                static_cast<int8_t>(rule.src_iface));
    if (rule.type == ACLTYPE_ICMP) std::printf("ruleTmp.ru_start_port = %d\n", ports->first);
    return withPostedWindow(request, rule);
}

// A filter denies the PCs of a range everything on the WAN.
std::optional<Rule> readFilter(const WebVar& request, const Rule*) {
    Rule rule = takePosted(request, ruleTmp);
    if (!readAddresses(request, "ip", rule.ip, rule.src_end_ip)) {
        return refuseRule(Msg::InvalidSourceRange);
    }
    rule.name = "IP Filter";
    rule.filter = FilterPage;
    rule.allow = ACL_DENY;
    rule.type = ACLTYPE_IP;
    rule.src_iface = IFACE_LAN;
    rule.dst_iface = IFACE_WAN;
    rule.dst_start_ip = everyAddress.first;
    rule.dst_end_ip = everyAddress.last;
    return withPostedWindow(request, rule);
}

void editAccessRules(WebVar& request, RuleReader<Rule> readRule) {
    if (refusedOrLanguageChanged(request)) return;
    const auto edit = editRules(request, table, readRule);
    if (!edit) return sendBack(request);
    table.copyTo(pRomeCfgParam->aclCfgParam[0]);
    pRomeCfgParam->aclCfgParam[1] = {};
    const RuleOutcome outcome{.inForce = installAccessRules(), .scheduled = true};
    saveRules(request, outcome.of(*edit, Msg::EntryDeleted));
}

}  // namespace

constinit const VarTable adv_firewall_html_vars = firewallRows;
constinit const VarTable adv_filters_html_vars = filterRows;

void adv_firewall_post(WebVar& request) {
    editAccessRules(request, readFirewallRule);
}

void adv_filters_post(WebVar& request) {
    editAccessRules(request, readFilter);
}

}  // namespace qm7
