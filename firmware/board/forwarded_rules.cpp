#include "board/forwarded_rules.h"

#include <algorithm>
#include <vector>

#include "base/bytes.h"
#include "base/file.h"
#include "base/strings.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

std::string listFile(unsigned session) {
    return format("/var/run/wan%u.forwarded", session);
}

// Held while the driver and the list change together, so that two programs' changes reach both
// in the same order.
Fd lockList() {
    return lockFile("/var/run/forwarded.lock");
}

std::vector<ForwardedRule> readList(unsigned session) {
    const std::string content = readFile(listFile(session)).value_or("");
    const Bytes bytes = asBytes(content);
    std::vector<ForwardedRule> rules;
    for (size_t at = 0; at + sizeof(ForwardedRule) <= bytes.size(); at += sizeof(ForwardedRule)) {
        rules.push_back(*readLayout<ForwardedRule>(bytes, at));
    }
    return rules;
}

void writeList(unsigned session, const std::vector<ForwardedRule>& rules) {
    std::string content;
    for (const ForwardedRule& rule : rules) content += asText(bytesOf(rule));
    publishFile(listFile(session), content);
}

bool isPortRule(const ForwardedRule& rule) {
    return rule.kind == ForwardKind::PortMapping || rule.kind == ForwardKind::PortRange;
}

// The switch's key for the rule.
bool sameSlot(const ForwardedRule& a, const ForwardedRule& b) {
    if (a.kind != b.kind || a.wan != b.wan) return false;
    if (a.kind == ForwardKind::DmzHost) return true;
    return a.flag == b.flag && (!isPortRule(a) || a.wanPort == b.wanPort);
}

int tellDriver(bool add, unsigned session, const ForwardedRule& rule) {
    switch (rule.kind) {
        case ForwardKind::PortMapping: {
            const auto change =
                add ? rtl8651a_addNaptServerPortMapping : rtl8651a_delNaptServerPortMapping;
            return change(session, rule.flag, rule.wan, rule.wanPort, rule.host, rule.hostPort);
        }
        case ForwardKind::PortRange: {
            const auto change =
                add ? rtl8651a_addNaptServerPortRange : rtl8651a_delNaptServerPortRange;
            return change(session, rule.flag, rule.wan, rule.wanPort, rule.host, rule.hostPort,
                          rule.count);
        }
        case ForwardKind::DmzHost:
            return add ? rtl8651a_addDmzHost(session, rule.wan, rule.host)
                       : rtl8651a_delDmzHost(session, rule.wan);
        case ForwardKind::Protocol: {
            const auto change = add ? rtl8651_addProtocolBasedNAT : rtl8651_delProtocolBasedNAT;
            return change(rule.flag, rule.wan, rule.host);
        }
    }
    return -1;
}

void forget(std::vector<ForwardedRule>& rules, const ForwardedRule& rule) {
    std::erase_if(rules, [&](const ForwardedRule& listed) { return sameSlot(listed, rule); });
}

template <typename Unwanted>
std::vector<ForwardedRule> removeListed(unsigned session, Unwanted unwanted) {
    const Fd lock = lockList();
    std::vector<ForwardedRule> rules = readList(session), removed;
    std::erase_if(rules, [&](const ForwardedRule& rule) {
        if (!unwanted(rule)) return false;
        (void)tellDriver(false, session, rule);
        removed.push_back(rule);
        return true;
    });
    if (!removed.empty()) writeList(session, rules);
    return removed;
}

}  // namespace

int addForwardedRule(unsigned session, const ForwardedRule& rule) {
    const Fd lock = lockList();
    const int result = tellDriver(true, session, rule);
    if (result == 0) {
        std::vector<ForwardedRule> rules = readList(session);
        forget(rules, rule);
        rules.push_back(rule);
        writeList(session, rules);
    }
    return result;
}

int removeForwardedRule(unsigned session, const ForwardedRule& rule) {
    const Fd lock = lockList();
    const int result = tellDriver(false, session, rule);
    std::vector<ForwardedRule> rules = readList(session);
    const size_t listed = rules.size();
    forget(rules, rule);
    if (rules.size() != listed) writeList(session, rules);
    return result;
}

void removeForwardedRules(unsigned session) {
    const Fd lock = lockList();
    for (const ForwardedRule& rule : readList(session)) (void)tellDriver(false, session, rule);
    writeList(session, {});
}

void removeForwardedRules(unsigned session, ForwardKind kind) {
    removeListed(session, [kind](const ForwardedRule& rule) { return rule.kind == kind; });
}

std::vector<ForwardedRule> removeForwardedRulesIf(unsigned session,
                                                  bool (*unwanted)(const ForwardedRule&)) {
    return removeListed(session, unwanted);
}

std::vector<ForwardedRule> addUnlistedForwardedRules(unsigned session,
                                                     std::span<const ForwardedRule> wanted) {
    const Fd lock = lockList();
    std::vector<ForwardedRule> rules = readList(session), added;
    for (const ForwardedRule& rule : wanted) {
        // A session has one DMZ host, under whichever address it went in.
        const bool taken = std::ranges::any_of(rules, [&](const ForwardedRule& listed) {
            const bool bothDmz =
                listed.kind == ForwardKind::DmzHost && rule.kind == ForwardKind::DmzHost;
            return bothDmz || sameSlot(listed, rule);
        });
        if (taken || tellDriver(true, session, rule) != 0) continue;
        rules.push_back(rule);
        added.push_back(rule);
    }
    if (!added.empty()) writeList(session, rules);
    return added;
}

}  // namespace qm7
