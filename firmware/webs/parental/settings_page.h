// The server side of the parental settings pages. This firmware ships no template for them and
// gives them no route; the link keeps them by the names that are declared extern "C".
#pragma once

#include <string>

#include "config/record_parental.h"
#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Values of show_which_user_status that are no account row.
inline constexpr int statisticsWithoutAccount = -2, statisticsOfAllAccounts = -1;

// What the pages are working on. bvss_settings_init takes it from the web model.
struct BvssPageState {
    uint8_t pc_enable, pc_control;
    decltype(BvssCfgParam::parent_pass) parent_pass;
    PcPolicy general;
    PcUser userTmp;  // The account being edited.
    int user_index;  // Its row, or -1.
    int show_which_user_status;
};
extern BvssPageState bvssPage;

// "Mon(08:00 AM-06:00 PM)".
std::string BvssTime2Str(const PcSchedule& schedule);

// The row's argument chooses the schedules of `userTmp` (not 0) or those of `general`.
std::optional<std::string> bvss_schedule_list(const VarEntry& row, int index);
std::optional<std::string> bvss_schedule_option_list(const VarEntry& row, int index);

std::optional<std::string> bvss_user_data_list(const VarEntry& row, int index);
std::optional<std::string> bvss_user_option_list(const VarEntry& row, int index);
// Blocked and allowed requests of the categories that matter most to a parent.
std::optional<std::string> bvss_statistic_data_list(const VarEntry& row, int index);
// The anti-virus state of each PC whose address is known.
std::optional<std::string> bvss_client_data_list(const VarEntry& row, int index);

extern "C" {
extern const VarTable adv_bvss_home_vars;

// Saves the anti-virus and update switches, writes bv.conf, and starts, reloads or stops the
// daemons. When either cannot be written, nothing changes and the reply says so.
void adv_bvss_post(WebVar& request);
}

}  // namespace qm7
