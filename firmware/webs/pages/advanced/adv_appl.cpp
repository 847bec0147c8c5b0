// The special-application page: outgoing trigger ports that open incoming ones.
#include "base/encode.h"
#include "base/strings.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/advanced/rule_table.h"
#include "webs/pages/advanced/rule_text.h"
#include "webs/pages/markup.h"

namespace qm7 {
namespace {

using Application = SpecialapCfgParam;

constexpr RuleTable<Application> applications{cfg.spa, cfg.spa_num};
Application spaTmp;

std::optional<std::string> appl_data_list(const VarEntry&, int index) {
    const Application* rule = applications.at(index);
    if (!rule) return std::nullopt;
    return format("rDat[%d] = \"%d,%s,%d,%d,%u,%u\";\r\npPort[%d] = \"%s\";\r\n", index,
                  rule->enable, scriptRowField(rule->name).c_str(), rule->outStart.value(),
                  rule->outFinish.value(), rule->outType.value(), rule->inType.value(), index,
                  scriptEscape(rule->inRange).c_str());
}

std::string cell(std::string_view markup) {
    return concat(R"(<td align="left"><font color="#000000">)", markup, "</font></td>");
}

std::optional<std::string> appl_list(const VarEntry&, int index) {
    const Application* rule = applications.at(index);
    if (!rule) return std::nullopt;
    const std::string entry = entryName(*rule);
    return concat(
        format(R"(<tr><td align="left"><input type="checkbox" name="enable%d" %s disabled></td>)",
               index, checkedIf(rule->enable)),
        cell(htmlEscape(rule->name)),
        cell(format("%s/%d-%d", Protocol2Str(rule->outType, false), rule->outStart.value(),
                    rule->outFinish.value())),
        cell(concat(Protocol2Str(rule->inType, false), "/", htmlEscape(rule->inRange))),
        R"(<td align="left">)", show_edit_icon(index, entry), " ", show_del_icon(index, entry),
        "</td></tr>");
}

constexpr auto rows = withRuleRows(
    row::list("appl_data_list", appl_data_list, VF_RAW), row::list("appl_list", appl_list, VF_RAW),
    row::oneOf("enable", spaTmp.enable, 0, 1), row::text("name", spaTmp.name, VF_ENTRY),
    row::port("triPort1", spaTmp.outStart), row::port("triPort2", spaTmp.outFinish, VF_OPTIONAL),
    row::oneOf("triType", spaTmp.outType, PROTOCOL_TCP, PROTOCOL_BOTH, VF_ENTRY),
    row::text("pubPort", spaTmp.inRange, VF_ENTRY),
    row::oneOf("pubType", spaTmp.inType, PROTOCOL_TCP, PROTOCOL_BOTH, VF_ENTRY));

std::optional<Application> readApplication(const WebVar& request, const Application*) {
    Application rule = takePosted(request, spaTmp);
    if (rule.outFinish == 0) rule.outFinish = rule.outStart;
    // A list that is cut could end in the middle of a port.
    const bool whole = rule.inRange == request.postedText("pubPort");
    if (rule.outFinish < rule.outStart || !whole || !isPortList(rule.inRange)) {
        return refuseRule(Msg::InvalidPortRange);
    }
    return rule;
}

}  // namespace

constinit const VarTable adv_appl_html_vars = rows;

void adv_appl_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    const auto edit = editRules(request, applications, readApplication);
    if (!edit) return sendBack(request);
    applications.copyTo(pRomeCfgParam->specialapCfgParam[0]);
    const RuleOutcome outcome{.inForce = installAccessRules()};
    saveRules(request, outcome.of(*edit, Msg::NamedEntryDeleted));
}

}  // namespace qm7
