#include "webs/pages/advanced/rule_table.h"

#include "base/pid_file.h"
#include "base/signals.h"
#include "board/firewall.h"

namespace qm7 {

bool installAccessRules() {
    const auto& stored = pRomeCfgParam->aclCfgParam;
    const bool inForce = installRules(stored, acl_tableDriverAccess);
    cfg.rule = stored[0];  // The firewall page shows what has been turned off.
    return inForce;
}

void saveRules(WebVar& request, const RuleOutcome& outcome) {
    const bool saved = saveRecord(request, [&] { static_cast<void>(outcome.reinstall()); });
    if (outcome.scheduled) send_signal(ruletimerPidFile, SIG_RULE_ARM);
    if (!saved) return;
    AddMsg(outcome.inForce ? outcome.confirmation : Msg::RuleRefused, {outcome.name});
    if (outcome.consequence) AddMsg(*outcome.consequence);
    sendBack(request);
}

std::optional<Range<uint16_t>> postedWindow(const WebVar& request, bool scheduled) {
    const auto number = [&](std::string_view name) { return request.postedNumber(name); };
    return check_day_time({number("hour1"), number("min1"), number("am1")},
                          {number("hour2"), number("min2"), number("am2")}, scheduled);
}

}  // namespace qm7
