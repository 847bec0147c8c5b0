// The rows of the parental settings that are in use. A damaged count never leads past its table.
#pragma once

#include <algorithm>
#include <span>

#include "config/record_parental.h"

namespace qm7 {

inline std::span<const PcSchedule> schedulesOf(const PcPolicy& policy) {
    return {policy.schedule.data(), std::min<size_t>(policy.schedule_cnt, policy.schedule.size())};
}

inline std::span<const PcUser> accountsOf(const BvssCfgParam& settings) {
    return {settings.pc_user.data(),
            std::min<size_t>(settings.pc_user_cnt, settings.pc_user.size())};
}

// In bv.conf and in the statistics, account 0 is the parent and the settings' rows follow.
constexpr int accountOfRow(int row) {
    return row + 1;
}

}  // namespace qm7
