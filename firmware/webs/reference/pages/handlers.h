// The forms and the page functions, by the file that holds them. Each is known to URLs and
// templates by its name. A page function's first argument names an item; an unknown item writes
// nothing.
#pragma once

#include "webs/reference/fields.h"
#include "webs/reference/frame.h"
#include "webs/reference/markup.h"

namespace qm7::reference {

// status.cpp
PageFunction asp_statusExtended, asp_configChanged, asp_flashGetCfgParam, asp_flashGetCloneMac,
    asp_flashGetIpElement, asp_flashGetString, asp_getWanAddress;

// system.cpp
Form asp_setNat, asp_restart, asp_systemDefault, asp_upload;

// pppoe_form.cpp and pppoe_page.cpp
Form asp_setPppoe;
PageFunction asp_pppoe, asp_flashGetPppoeParam;

// wizard.cpp
Form asp_setLan, asp_wanIp, asp_setStaticWizard, asp_setDhcpClient, asp_setPppoeWizard,
    asp_setUnnumberedWizard;

// tunnels.cpp
Form asp_setPptpWizard, asp_setL2tpWizard, asp_setDhcpL2tpWizard;
PageFunction asp_pptpWizard, asp_l2tpWizard, asp_dhcpL2tpWizard;

// lan_services.cpp
Form asp_dhcpServerAdvance, asp_setUpnp, asp_setDdns;
PageFunction asp_dhcpServerLeaseList, asp_upnp, asp_ddns;

// event_log.cpp
Form asp_setEventLog;
PageFunction asp_eventLog;
UrlHandler savedLogHandler;
inline constexpr std::string_view savedLogPath = "/system.log";

// forwarding.cpp
Form asp_setDmz, asp_setSpecialApplication, asp_setPbnat;
PageFunction asp_dmz, asp_specialApplication, asp_pbnat;

// virtual_servers.cpp
Form asp_setServerPort;
PageFunction asp_serverPort;

// filters.cpp
Form asp_setAcl, asp_setUrlFilter, asp_setUdpBlocking;
PageFunction asp_acl, asp_urlFilter, asp_udpBlocking;

// translation.cpp
Form asp_setNaptOpt, asp_setAlg, asp_setRouting;
PageFunction asp_naptOpt, asp_alg, asp_routing;

// dos.cpp
Form asp_setDos, asp_setDosProc;
PageFunction asp_dos, asp_dosProc;

// management.cpp
Form asp_setPing, asp_setTZ, asp_setRemoteMgmt, asp_setUser;
PageFunction asp_ping, asp_TZ, asp_TZ2, asp_remoteMgmt, asp_user;

// wireless.cpp
Form asp_setWlanBasic, asp_setWlanAdvance, asp_setWlanSecurity;
PageFunction asp_wlanBasic, asp_wlanAdvance, asp_wlanSecurity;
// The length of a key that suits this cryptType, else -1.
int asp_checkWlanKey(std::string_view key, unsigned cryptType);

// wireless_lists.cpp
Form asp_setWlanAccessCtrl, asp_setWlanWds;
PageFunction asp_wlanAccessCtrl, asp_wlanWds;

// qos.cpp
Form asp_setQos, asp_setQos1;
PageFunction asp_qos;

// ratio_qos.cpp
Form asp_setRatio_qos;
PageFunction asp_ratio_qos;

// rate_limit.cpp
Form asp_setRateLimit;
PageFunction asp_rateLimit;

// ports.cpp
Form asp_setPort;
PageFunction asp_port, asp_getLanPortStatus, asp_getWanPortStatus;

// service.cpp
Form asp_setFlash;
PageFunction asp_flash, asp_webcam;

}  // namespace qm7::reference
