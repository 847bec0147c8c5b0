// The pages of the Setup menu.
#pragma once

#include "config/record.h"
#include "webs/http/request.h"
#include "webs/pages/form_checks.h"
#include "webs/template/var_entry.h"

namespace qm7 {

extern const VarTable h_wizard_html_vars, h_wireless_html_vars, h_wan_html_vars,
    h_wan_dhcp_html_vars, h_lan_html_vars, h_dhcp_html_vars;

void h_wireless_post(WebVar& request);
void h_wwan_post(WebVar& request);
void h_wan_dhcp_post(WebVar& request);
void h_lan_post(WebVar& request);
void h_dhcp_post(WebVar& request);

// Whether the router and its PCs stay reachable at this LAN address and mask. The LAN page and the
// settings upload both refuse with it.
[[nodiscard]] Refusal checkLanAddress(const IfCfgParam& lan);

// Whether the DHCP server hands out addresses of this LAN (config/lan_rules.h), in the pages'
// words. The DHCP page and the settings upload refuse with it; the LAN page refuses in words of its
// own, since there the pool or a reservation has to move first.
[[nodiscard]] Refusal checkDhcpServer(const IfCfgParam& lan, const DhcpsCfgParam& server);

// Makes the wireless page show the web model's settings.
void resetWirelessForm();

// The reservations, for a page's script.
std::optional<std::string> static_dhcp_data(const VarEntry& row, int index);

// The DHCP clients, for a page's script and for a select. The first reads the leases, which takes
// five seconds, and so must come first in the page.
std::optional<std::string> dynamic_dhcp_data(const VarEntry& row, int index);
std::optional<std::string> dhcp_client_list(const VarEntry& row, int index);

}  // namespace qm7
