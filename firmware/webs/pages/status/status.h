// The pages of the Status menu, and the small pages with the signal level.
#pragma once

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Written by priority: 0 (no signal) to 10.
inline constexpr char signalLevelFile[] = "/var/ppp/signal";

extern const VarTable st_device_html_vars, st_log_html_vars, st_log_settings_html_vars,
    st_stats_html_vars, st_wireless_html_vars, wsignal_htm_vars, wsignalnum_htm_vars,
    signalstatus_htm_vars;

void st_device_post(WebVar& request);
void st_log_post(WebVar& request);
void st_log_settings_post(WebVar& request);
void st_stats_post(WebVar& request);
void st_wireless_post(WebVar& request);

// Back to the first page of the system log.
void resetLogViewer();

// "Connected" or "Disconnected", by whether the WAN has an address.
const char* get_wan_conn_state();
// Links 0 and 1 are the PPPoE sessions, 2 is PPTP and 3 is L2TP; any other gives "".
const char* get_ppp_state_str(unsigned link);

}  // namespace qm7
