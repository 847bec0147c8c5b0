// The parental-control sub-records. Only the rows that the counts name reach the flash.
#pragma once

#include <array>

#include "base/address.h"
#include "base/endian.h"
#include "base/text.h"

namespace qm7 {

struct PcSchedule {
    Be16 pc_start_day, pc_start_time, pc_end_day, pc_end_time;
    uint8_t apptime;
    Padding<3> padding;
    Be32 field_end;
};

struct PcPolicy {
    uint8_t general_control;
    std::array<uint8_t, 52> pc_cat;  // Not 0: the category is blocked.
    uint8_t schedule_cnt;
    Padding<2> padding;
    std::array<PcSchedule, 10> schedule;
    Be32 field_end;
};

struct PcUser {
    Text<33> user_name;
    Text<17> user_pass;
    uint8_t status;
    Padding<1> padding;
    PcPolicy user_control;
    Be32 field_end;
};

struct BvssCfgParam {
    uint8_t bvss_enable;  // Anti-virus enforcement.
    uint8_t show_web_time, auto_update, check_update_time;
    Padding<1> reserved;
    uint8_t pc_enable;   // URL filtering.
    uint8_t pc_control;  // A policy for each user.
    Text<17> parent_pass;
    PcPolicy general;
    uint8_t pc_user_cnt;
    Padding<1> padding;
    Be16 user_idle_timeout;  // Seconds.
    std::array<PcUser, 9> pc_user;
    Be32 field_end;
};

// A PC that is exempt from reports or from filtering.
struct BvssCInfoCfgParam {
    Mac mac;
    Padding<6> reserved;
    uint8_t report, filter;
    Padding<2> padding;
    Be32 field_end;
};

}  // namespace qm7
