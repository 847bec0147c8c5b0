// Which variables each template has, and which handler and page each form has.
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/status/port_links.h"
#include "webs/pages/status/status.h"
#include "webs/pages/tools/tools.h"
#include "webs/pages/wizard/wizard.h"
#include "webs/pages/wizard/wizard_wan.h"
#include "webs/site/resources.h"

namespace qm7 {
namespace {

// The UPnP description is a template, whose one variable renders empty.
constexpr VarEntry igdRows[] = {row::input("url")};
constexpr VarTable igd_xml_vars = igdRows;

constexpr PageVariables pages[] = {
    {"adv_2g.html", &adv_2g_html_vars},
    {"adv_appl.html", &adv_appl_html_vars},
    {"adv_dmz.html", &adv_dmz_html_vars},
    {"adv_filters.html", &adv_filters_html_vars},
    {"adv_filters_mac.html", &adv_filters_mac_html_vars},
    {"adv_firewall.html", &adv_firewall_html_vars},
    {"adv_perform.html", &adv_perform_html_vars},
    {"adv_virtual.html", &adv_virtual_html_vars},
    {"back.htm", &back_htm_vars},
    {"back1.htm", &back1_htm_vars},
    {"close.htm", &close_htm_vars},
    {"do_connect.htm", &do_connect_htm_vars},
    {"do_disconnect.htm", &do_disconnect_htm_vars},
    {"h_dhcp.html", &h_dhcp_html_vars},
    {"h_lan.html", &h_lan_html_vars},
    {"h_wan.html", &h_wan_html_vars},
    {"h_wan_dhcp.html", &h_wan_dhcp_html_vars},
    {"h_wireless.html", &h_wireless_html_vars},
    {"h_wizard.html", &h_wizard_html_vars},
    {"igd.xml", &igd_xml_vars},
    {"lan1_m.htm", &lan1_m_htm_vars},
    {"lan2_m.htm", &lan2_m_htm_vars},
    {"lan3_m.htm", &lan3_m_htm_vars},
    {"lan4_m.htm", &lan4_m_htm_vars},
    {"reload.htm", &reload_htm_vars},
    {"signalstatus.htm", &signalstatus_htm_vars},
    {"st_device.html", &st_device_html_vars},
    {"st_log.html", &st_log_html_vars},
    {"st_log_settings.html", &st_log_settings_html_vars},
    {"st_stats.html", &st_stats_html_vars},
    {"st_wireless.html", &st_wireless_html_vars},
    {"tools_admin.html", &tools_admin_html_vars},
    {"tools_ddns.html", &tools_ddns_html_vars},
    {"tools_firmw.html", &tools_firmw_html_vars},
    {"tools_lang.html", &tools_lang_html_vars},
    {"tools_misc.html", &tools_misc_html_vars},
    {"tools_system.html", &tools_system_html_vars},
    {"tools_time.html", &tools_time_html_vars},
    {"tools_vct.html", &tools_vct_html_vars},
    {"wan_m.htm", &wan_m_htm_vars},
    {"wizard.htm", &wizard_htm_vars},
    {"wizard1.htm", &wizard1_htm_vars},
    {"wizard2.htm", &wizard2_htm_vars},
    {"wizard3.htm", &wizard3_htm_vars},
    {"wizard4_w.htm", &wizard4_w_htm_vars},
    {"wizard5.htm", &wizard5_htm_vars},
    {"wizard6.htm", &wizard6_htm_vars},
    {"wizard7.htm", &wizard7_htm_vars},
    {"wizard_m.htm", &wizard_m_htm_vars},
    {"wsignal.htm", &wsignal_htm_vars},
    {"wsignalnum.htm", &wsignalnum_htm_vars},
};

constexpr HPCgiEntry forms[] = {
    {"adv_appl.cgi", adv_appl_post, "adv_appl.html"},
    {"adv_2g.cgi", adv_2g_post, "adv_2g.html"},
    {"adv_dmz.cgi", adv_dmz_post, "adv_dmz.html"},
    {"adv_filters.cgi", adv_filters_post, "adv_filters.html"},
    {"adv_firewall.cgi", adv_firewall_post, "adv_firewall.html"},
    {"adv_filters_mac.cgi", adv_filters_mac_post, "adv_filters_mac.html"},
    {"adv_perform.cgi", adv_perform_post, "adv_perform.html"},
    {"adv_virtual.cgi", adv_virtual_post, "adv_virtual.html"},
    {"do_connect.cgi", do_connect_post, "do_connect.htm"},
    {"do_disconnect.cgi", do_disconnect_post, "do_disconnect.htm"},
    {"reboot.cgi", reboot_post, "back.htm"},
    {"reboot_wizard.cgi", reboot_wizard_post, "close.htm"},
    {"h_dhcp.cgi", h_dhcp_post, "h_dhcp.html"},
    {"h_lan.cgi", h_lan_post, "h_lan.html"},
    {"tools_lang.cgi", tools_lang_post, "tools_lang.html"},
    {"h_wwan.cgi", h_wwan_post, "h_wan.html"},
    {"h_wan_dhcp.cgi", h_wan_dhcp_post, "h_wan_dhcp.html"},
    {"h_wireless.cgi", h_wireless_post, "h_wireless.html"},
    {"h_wizard.cgi", language_only_post, "h_wizard.html"},
    {"st_device.cgi", st_device_post, "st_device.html"},
    {"st_log.cgi", st_log_post, "st_log.html"},
    {"st_log_settings.cgi", st_log_settings_post, "st_log_settings.html"},
    {"st_stats.cgi", st_stats_post, "st_stats.html"},
    {"st_wireless.cgi", st_wireless_post, "st_wireless.html"},
    {"tools_admin.cgi", tools_admin_post, "tools_admin.html"},
    {"tools_ddns.cgi", tools_ddns_post, "tools_ddns.html"},
    {"tools_firmw_lang.cgi", language_only_post, "tools_firmw.html"},
    {"tools_firmw.cgi", tools_firmw_post, "tools_firmw.html"},
    {"tools_misc_lang.cgi", language_only_post, "tools_misc.html"},
    {"ping.cgi", ping_post, "tools_misc.html"},
    {"restart.cgi", restart_post, "tools_misc.html"},
    {"tools_misc.cgi", tools_misc_post, "tools_misc.html"},
    {"tools_system_lang.cgi", language_only_post, "tools_system.html"},
    {"load.cgi", load_post, "tools_system.html"},
    {"restore.cgi", restore_post, "tools_system.html"},
    {"tools_time.cgi", tools_time_post, "tools_time.html"},
    {"tools_vct.cgi", language_only_post, "tools_vct.html"},
    {"wizard.cgi", wizard_post, "wizard.htm"},
    {"wizard1.cgi", wizard1_post, "wizard1.htm"},
    {"wizard2.cgi", wizard2_post, "wizard2.htm"},
    {"wizard3.cgi", wizard3_post, "wizard3.htm"},
    {"wizard4_w.cgi", wizard4_w_post, "wizard4_w.htm"},
    {"wizard5.cgi", wizard5_post, "wizard5.htm"},
    {"wizard6.cgi", wizard6_post, "wizard6.htm"},
    {"wizard7.cgi", wizard7_post, "wizard7.htm"},
};

}  // namespace

constinit const std::span<const PageVariables> pageVariables = pages;
constinit const std::span<const HPCgiEntry> HPCgiTable = forms;

}  // namespace qm7
