#include "board/firewall.h"

#include <algorithm>
#include <cstdio>

#include "base/parse.h"
#include "base/strings.h"
#include "board/firewall_rules.h"
#include "board/wan.h"
#include "config/local_time.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr const char* bothSides[] = {wanInterface, lanInterface};
constexpr int8_t aclEgress = 0;
constexpr uint8_t dropByDefault = 1;
constexpr uint32_t macPasses = 1;
constexpr Mac oneMac{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr size_t longestNumber = 9;

bool inHardware() {
    return pRomeCfgParam->natCfgParam.hwaccel == 1;
}

bool flushRules(unsigned session) {
    for (const char* interface : bothSides) {
        for (int8_t direction : {aclEgress, aclIngress}) {
            if (const int result = rtl8651a_flushAclRule(session, interface, direction)) {
                std::printf("acl_tableDriverAccess: rtl8651_flushAclRule(if:%s) ret:%d\n",
                            interface, result);
                return false;
            }
        }
    }
    return true;
}

int addMacRule(const Mac& source, const Mac& mask, RuleAction action) {
    aclRuleRecord rule{};
    rule.set(RuleKind::Mac, action);
    rule.mac.source = source;
    rule.mac.sourceMask = mask;
    return rtl8651a_addAclRule(0, lanInterface, aclIngress, rule);
}

bool addMacRow(const char* routine, const MacfilterCfgParam& row) {
    if (row.allow > macPasses) {
        std::puts("Error!!!!!!!!");
        return false;
    }
    const int result =
        addMacRule(row.mac, oneMac, row.allow == macPasses ? RuleAction::Permit : RuleAction::Drop);
    if (result != 0)
        std::printf("%s: %d: rtl8651a_addAclRule() ret:%d\n", routine, __LINE__, result);
    return result == 0;
}

bool dropUnlistedMacs(const char* routine) {
    const int result = addMacRule({}, {}, RuleAction::Drop);
    if (result != 0) {
        std::printf("%s: %d: add DROP for all for positive list: rtl8651a_addAclRule() ret:%d\n",
                    routine, __LINE__, result);
    }
    return result == 0;
}

int addNetworkRule(unsigned session, const char* interface, Ipv4 destination, Ipv4 mask,
                   RuleAction action) {
    aclRuleRecord rule{};
    rule.set(RuleKind::Ip, action);
    rule.ip.destination = {destination & mask, mask};
    return rtl8651a_addAclRule(session, interface, aclIngress, rule);
}

void keepLanReachable() {
    if (pRomeCfgParam->aclGlobalCfgParam.lanPermit != 1) return;
    addNetworkRule(0, lanInterface, lanSide().ipAddr, lanSide().ipMask, RuleAction::Permit);
}

void trapUnnumberedAddress() {
    const PppoeCfgParam& link = pppoeRow(0);
    if (wanType() != CONNTYPE_UNNUMBERED_PPPOE || link.dialState != DIALSTATE_CONNECTED ||
        link.defaultSession != 0) {
        return;
    }
    const bool block = link.lanType != 0;
    const int result = addNetworkRule(0, wanInterface, block ? link.unnumberedIpAddr : link.ipAddr,
                                      block ? link.unnumberedIpMask : hostMask, RuleAction::ToCpu);
    if (result != 0) std::printf("rtl8651a_addAclRule() ret:%d\n", result);
}

// The number that the digits of the text make, whatever stands between them.
std::optional<uint16_t> portIn(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (isDigit(c) && digits.size() < longestNumber) digits += c;
    }
    if (digits.empty()) return std::nullopt;
    return static_cast<uint16_t>(leadingNumber(digits));
}

std::vector<Range<uint16_t>> publicPorts(const SpecialapCfgParam& application) {
    std::vector<std::string_view> items = split(application.inRange, ',');
    // A text that runs to the very end of its slot was cut, perhaps in the middle of a number.
    if (!application.inRange.fits(application.inRange)) items.pop_back();

    std::vector<Range<uint16_t>> ranges;
    for (std::string_view item : items) {
        const size_t dash = std::min(item.find('-'), item.size());
        const uint16_t first = portIn(item.substr(0, dash)).value_or(0);
        const uint16_t last = portIn(item.substr(dash)).value_or(first);
        if (first != 0 && last != 0)
            ranges.push_back({std::min(first, last), std::max(first, last)});
    }
    return ranges;
}

bool addTriggers(unsigned session) {
    bool accepted = true;
    for (const SpecialapCfgParam& row : pRomeCfgParam->specialapCfgParam[session]) {
        if (row.enable != 1 || row.outStart == 0) continue;
        for (const auto& [first, last] : publicPorts(row)) {
            accepted &= rtl8651_addTriggerPortRule(session, row.inType, first, last, row.outType,
                                                   row.outStart, row.outFinish, 0) == 0;
        }
    }
    return accepted;
}

bool setDefaultActions(unsigned session) {
    const bool drop = pRomeCfgParam->aclGlobalCfgParam.policy == dropByDefault;
    const RuleAction action = drop ? RuleAction::Drop : RuleAction::Permit;
    for (const char* interface : bothSides) {
        if (const int result = rtl8651a_setDefaultAcl(session, interface, action)) {
            std::printf("acl_tableDriverAcess: rtl8651_setDefaultAcl(%s) ret:%d\n", interface,
                        result);
            return false;
        }
    }
    return true;
}

const char* nameOf(RuleKind kind) {
    switch (kind) {
        case RuleKind::Tcp: return "TCP";
        case RuleKind::Udp: return "UDP";
        case RuleKind::Icmp: return "ICMP";
        default: return "IP";
    }
}

bool addRow(unsigned session, const AclCfgParam& row) {
    const char* interface = firewallInterface(row);
    for (const aclRuleRecord& rule : firewallRules(row, scheduleIsOpen(row))) {
        const char* kind = nameOf(rule.kind());
        if (const int result = rtl8651a_addAclRuleExt(session, interface, aclIngress, rule)) {
            std::printf("acl_tableDriverAcess: rtl8651a_addAclRuleExt() for %s ret:%d\n", kind,
                        result);
            return false;
        }
        std::printf("acl_tableDriverAcess: rtl8651a_addAclRule(if:%s) for %s ret:0\n", interface,
                    kind);
    }
    return true;
}

bool addRows(unsigned session) {
    for (AclCfgParam& row : pRomeCfgParam->aclCfgParam[session]) {
        if (row.enable == 1 && !addRow(session, row)) {
            row.enable = 0;
            return false;
        }
    }
    return true;
}

// Stops at the first session for which the step fails.
bool inEachSession(bool (*step)(unsigned session)) {
    for (unsigned session = 0; session < wanSessionCount(); ++session) {
        if (!step(session)) return false;
    }
    return true;
}

}  // namespace

int macfilter_addRules(const char* routine) {
    const auto& rows = pRomeCfgParam->macfilterCfgParam[0];
    bool complete = true;
    for (const MacfilterCfgParam& row : rows) {
        if (!row.mac.isZero()) complete &= addMacRow(routine, row);
    }
    // The first row says whether the list names those who may pass.
    if (rows[0].allow == macPasses) complete &= dropUnlistedMacs(routine);
    return complete ? 0 : 1;
}

int acl_tableDriverAccess() {
    const Fd lock = lockFirewall();
    if (inHardware() && !inEachSession(flushRules)) return 1;

    // The first rule that matches decides, so the MAC filter goes in before all others.
    bool complete = pRomeCfgParam->natCfgParam.mac_filter == 0 || macfilter_addRules(__func__) == 0;
    keepLanReachable();
    trapUnnumberedAddress();

    rtl8651_flushTriggerPortRules();
    for (unsigned session = 0; session < wanSessionCount(); ++session)
        complete &= addTriggers(session);

    if (inHardware()) complete &= inEachSession(setDefaultActions) && inEachSession(addRows);
    return complete ? 0 : 1;
}

}  // namespace qm7
