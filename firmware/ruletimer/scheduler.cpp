#include "ruletimer/scheduler.h"

#include "base/process.h"
#include "board/wan.h"
#include "config/local_time.h"
#include "platform/clock.h"
#include "ruletimer/rule_programming.h"

namespace qm7 {
namespace {

// A longer step between two passes means that the clock was set.
constexpr time_t longestStep = 3600;

const auto& firewallRows() {
    return pRomeCfgParam->aclCfgParam[0];
}

const auto& virtualServers() {
    return pRomeCfgParam->serverpCfgParam[0];
}

template <typename Row>
bool isInForce(const Row& row) {
    return row.enable && scheduleIsOpen(row);
}

template <typename Row>
bool isScheduled(const Row& row) {
    return row.enable && row.apptime;
}

template <typename Row, size_t N>
std::bitset<N> rowsInForce(const std::array<Row, N>& rows) {
    std::bitset<N> states;
    for (size_t i = 0; i < N; ++i) states[i] = isInForce(rows[i]);
    return states;
}

time_t localMinute() {
    return (wallClock() + zoneOffset()) / 60;
}

}  // namespace

Scheduler::Scheduler() : last_round_time(wallClock()) {}

void Scheduler::start_signal() {
    sched_wan_ip = lastWanAddress(0);
    if (hasMissedAChange()) reset_signal();
    statesMinute_ = localMinute();
    acl_rule_state = rowsInForce(firewallRows());
    vs_rule_state = rowsInForce(virtualServers());
    sched_armed = true;
}

void Scheduler::reset_signal() {
    if (!sched_armed) return;
    statesMinute_ = localMinute();
    acl_rule_state.reset();
    reset_all_rule();
    reset_all_vs();
}

void Scheduler::stop_signal() {
    sched_armed = false;
}

void Scheduler::sleepUntilNextMinute() {
    sleepUnlessSignalled(61s - std::chrono::seconds(wallClock() % 60));
}

void Scheduler::wake() {
    const time_t now = wallClock();
    const time_t step = now - last_round_time;
    const bool clockWasSet = step < -longestStep || step > longestStep;
    if (!clockWasSet && step < 1) return;
    if (!clockWasSet && sched_armed) check_rule();
    last_round_time = now;
}

// webs also arms for reasons of its own, such as a new time zone, and programs no rule then.
bool Scheduler::hasMissedAChange() const {
    return localMinute() != statesMinute_ && (acl_rule_state != rowsInForce(firewallRows()) ||
                                              vs_rule_state != rowsInForce(virtualServers()));
}

void Scheduler::check_rule() {
    statesMinute_ = localMinute();
    checkFirewallRows();
    checkVirtualServers();
    sleepFor(1s);
}

void Scheduler::checkFirewallRows() {
    for (size_t i = 0; i < acl_rule_state.size(); ++i) {
        const AclCfgParam& row = firewallRows()[i];
        const bool open = isInForce(row);
        if (!isScheduled(row)) {
            acl_rule_state[i] = open;
        } else if (acl_rule_state[i]) {
            if (!open) closeRule(row);
            acl_rule_state[i] = open;
        } else if (open) {
            // A rebuild serves every row, so the rest need no look.
            return reset_all_rule();
        } else if (checked) {
            reset_all_rule();
            checked = false;
        }
    }
}

void Scheduler::closeRule(const AclCfgParam& row) {
    if (!closesInPlace(*pRomeCfgParam, row) || !modify_acl_rule(row)) reset_all_rule();
}

void Scheduler::checkVirtualServers() {
    for (size_t i = 0; i < vs_rule_state.size(); ++i) {
        const ServerpCfgParam& row = virtualServers()[i];
        const bool open = isInForce(row);
        if (isScheduled(row) && open != vs_rule_state[i]) {
            if (open) return reset_all_vs();
            modify_vs(row, sched_wan_ip, false);
        }
        vs_rule_state[i] = open;
    }
}

void Scheduler::reset_all_rule() {
    run({"/bin/webs", "ip_filter"});
    checked = true;
}

void Scheduler::reset_all_vs() {
    for (const ServerpCfgParam& row : virtualServers()) modify_vs(row, sched_wan_ip, false);
    vs_rule_state = rowsInForce(virtualServers());
    for (size_t i = 0; i < vs_rule_state.size(); ++i) {
        if (vs_rule_state[i]) modify_vs(virtualServers()[i], sched_wan_ip, true);
    }
}

}  // namespace qm7
