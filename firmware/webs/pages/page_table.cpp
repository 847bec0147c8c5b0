// Which variables each template has, and which handler and page each form has.
#include "webs/pages/reply.h"
#include "webs/pages/tools.h"
#include "webs/site/resources.h"

namespace qm7 {
namespace {

// The UPnP description is a template, whose one variable renders empty.
constexpr VarEntry igdRows[] = {row::input("url")};
constexpr VarTable igd_xml_vars = igdRows;

constexpr PageVariables pages[] = {
    {"back.htm", &back_htm_vars},
    {"back1.htm", &back1_htm_vars},
    {"close.htm", &close_htm_vars},
    {"do_connect.htm", &do_connect_htm_vars},
    {"do_disconnect.htm", &do_disconnect_htm_vars},
    {"igd.xml", &igd_xml_vars},
    {"reload.htm", &reload_htm_vars},
    {"tools_admin.html", &tools_admin_html_vars},
    {"tools_ddns.html", &tools_ddns_html_vars},
    {"tools_firmw.html", &tools_firmw_html_vars},
    {"tools_lang.html", &tools_lang_html_vars},
    {"tools_misc.html", &tools_misc_html_vars},
    {"tools_system.html", &tools_system_html_vars},
    {"tools_time.html", &tools_time_html_vars},
    {"wizard_m.htm", &wizard_m_htm_vars},
};

constexpr HPCgiEntry forms[] = {
    {"do_connect.cgi", do_connect_post, "do_connect.htm"},
    {"do_disconnect.cgi", do_disconnect_post, "do_disconnect.htm"},
    {"reboot.cgi", reboot_post, "back.htm"},
    {"reboot_wizard.cgi", reboot_wizard_post, "close.htm"},
    {"tools_lang.cgi", tools_lang_post, "tools_lang.html"},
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
};

}  // namespace

constinit const std::span<const PageVariables> pageVariables = pages;
constinit const std::span<const HPCgiEntry> HPCgiTable = forms;

}  // namespace qm7
