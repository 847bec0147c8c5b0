// Makes the scheduled firewall rules and virtual servers of WAN session 0 follow their windows.
// The record must be attached before start_signal.
#pragma once

#include <bitset>
#include <ctime>

#include "config/record.h"

namespace qm7 {

class Scheduler {
public:
    Scheduler();

    // Takes every row whose window is open now as programmed: webs has just done that. A window
    // that has opened or closed since the last pass is programmed first.
    void start_signal();
    // Programs everything again, after the clock was set by hand.
    void reset_signal();
    void stop_signal();

    // Until a second after the next full minute, or a signal.
    static void sleepUntilNextMinute();
    // Makes a pass, unless the clock has stood still or been set.
    void wake();

private:
    bool hasMissedAChange() const;
    void check_rule();
    void checkFirewallRows();
    void closeRule(const AclCfgParam& row);
    void checkVirtualServers();
    void reset_all_rule();
    void reset_all_vs();

    bool sched_armed = false;
    Ipv4 sched_wan_ip{};
    // The rows taken as programmed in their open form.
    std::bitset<std::tuple_size_v<decltype(RomeCfgParam::aclCfgParam)::value_type>> acl_rule_state;
    std::bitset<std::tuple_size_v<decltype(RomeCfgParam::serverpCfgParam)::value_type>>
        vs_rule_state;
    time_t statesMinute_ = 0;  // The local minute for which they hold.
    // The firewall was rebuilt for an open window, and must be once it closes.
    bool checked = false;
    time_t last_round_time;
};

}  // namespace qm7
