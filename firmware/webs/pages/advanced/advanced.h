// The pages of the Advanced menu.
#pragma once

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

extern const VarTable adv_virtual_html_vars, adv_appl_html_vars, adv_filters_html_vars,
    adv_filters_mac_html_vars, adv_firewall_html_vars, adv_dmz_html_vars, adv_perform_html_vars,
    adv_2g_html_vars;

void adv_virtual_post(WebVar& request);
void adv_appl_post(WebVar& request);
void adv_filters_post(WebVar& request);
void adv_filters_mac_post(WebVar& request);
void adv_firewall_post(WebVar& request);
void adv_dmz_post(WebVar& request);
void adv_perform_post(WebVar& request);
void adv_2g_post(WebVar& request);

// Whether a TCP virtual server has the port. Queues a message that names it.
[[nodiscard]] bool IsRemotePortConflict(uint16_t port);

}  // namespace qm7
