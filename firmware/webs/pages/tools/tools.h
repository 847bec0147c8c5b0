// The pages of the Tools menu.
#pragma once

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Passwords and remote management.
extern const VarTable tools_admin_html_vars;
void tools_admin_post(WebVar& request);

extern const VarTable tools_time_html_vars;
void tools_time_post(WebVar& request);

extern const VarTable tools_ddns_html_vars;
void tools_ddns_post(WebVar& request);

// Switches, the ping test and the restart button.
extern const VarTable tools_misc_html_vars;
void tools_misc_post(WebVar& request);
void ping_post(WebVar& request);
void restart_post(WebVar& request);

// Firmware, saved settings and factory settings.
extern const VarTable tools_firmw_html_vars, tools_system_html_vars;
void tools_firmw_post(WebVar& request);
void load_post(WebVar& request);
void restore_post(WebVar& request);

extern const VarTable tools_lang_html_vars;
void tools_lang_post(WebVar& request);

// For a form that is only the language selector. Any other post gets no reply.
void language_only_post(WebVar& request);

}  // namespace qm7
