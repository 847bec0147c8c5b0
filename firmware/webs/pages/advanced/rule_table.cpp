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
    // Only what the page offers: an hour of the half day, a minute of the hour, am or pm.
    const auto hour = [&](std::string_view name) { return request.postedNumber(name, {0, 11}); };
    const auto minute = [&](std::string_view name) { return request.postedNumber(name, {0, 59}); };
    const auto half = [&](std::string_view name) { return request.postedNumber(name, {0, 1}); };
    const auto h1 = hour("hour1"), m1 = minute("min1"), a1 = half("am1");
    const auto h2 = hour("hour2"), m2 = minute("min2"), a2 = half("am2");
    if (!h1 || !m1 || !a1 || !h2 || !m2 || !a2) return std::nullopt;
    return check_day_time({*h1, *m1, *a1}, {*h2, *m2, *a2}, scheduled);
}

}  // namespace qm7
