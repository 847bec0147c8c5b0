#include "webs/reference/reference.h"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "board/bringup.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/server/documents.h"

namespace qm7::reference {
namespace {

constexpr uint16_t port = 80;
constexpr unsigned retries = 5;
constexpr size_t maxHostNameSize = 128;

// clang-format off
#define NAMED(function) {#function, function}
// clang-format on

constexpr NamedForm forms[] = {
    NAMED(asp_setNat),
    NAMED(asp_restart),
    NAMED(asp_systemDefault),
    {"asp_upload", asp_upload, true},
    NAMED(asp_setPppoe),
    NAMED(asp_setLan),
    NAMED(asp_wanIp),
    NAMED(asp_setStaticWizard),
    NAMED(asp_setDhcpClient),
    NAMED(asp_setPppoeWizard),
    NAMED(asp_setUnnumberedWizard),
    NAMED(asp_setPptpWizard),
    NAMED(asp_setL2tpWizard),
    NAMED(asp_setDhcpL2tpWizard),
    NAMED(asp_dhcpServerAdvance),
    NAMED(asp_setUpnp),
    NAMED(asp_setDdns),
    NAMED(asp_setEventLog),
    NAMED(asp_setDmz),
    NAMED(asp_setSpecialApplication),
    NAMED(asp_setPbnat),
    NAMED(asp_setServerPort),
    NAMED(asp_setAcl),
    NAMED(asp_setUrlFilter),
    NAMED(asp_setUdpBlocking),
    NAMED(asp_setNaptOpt),
    NAMED(asp_setAlg),
    NAMED(asp_setRouting),
    NAMED(asp_setDos),
    NAMED(asp_setDosProc),
    NAMED(asp_setPing),
    NAMED(asp_setTZ),
    NAMED(asp_setRemoteMgmt),
    NAMED(asp_setUser),
    NAMED(asp_setWlanBasic),
    NAMED(asp_setWlanAdvance),
    NAMED(asp_setWlanSecurity),
    NAMED(asp_setWlanAccessCtrl),
    NAMED(asp_setWlanWds),
    NAMED(asp_setQos),
    NAMED(asp_setQos1),
    NAMED(asp_setRatio_qos),
    NAMED(asp_setRateLimit),
    NAMED(asp_setPort),
    NAMED(asp_setFlash),
};

constexpr NamedPageFunction pageFunctions[] = {
    NAMED(asp_statusExtended),
    NAMED(asp_configChanged),
    NAMED(asp_flashGetCfgParam),
    NAMED(asp_flashGetCloneMac),
    NAMED(asp_flashGetIpElement),
    NAMED(asp_flashGetString),
    NAMED(asp_getWanAddress),
    NAMED(asp_pppoe),
    NAMED(asp_flashGetPppoeParam),
    NAMED(asp_pptpWizard),
    NAMED(asp_l2tpWizard),
    NAMED(asp_dhcpL2tpWizard),
    NAMED(asp_dhcpServerLeaseList),
    NAMED(asp_upnp),
    NAMED(asp_ddns),
    NAMED(asp_eventLog),
    NAMED(asp_dmz),
    NAMED(asp_specialApplication),
    NAMED(asp_pbnat),
    NAMED(asp_serverPort),
    NAMED(asp_acl),
    NAMED(asp_urlFilter),
    NAMED(asp_udpBlocking),
    NAMED(asp_naptOpt),
    NAMED(asp_alg),
    NAMED(asp_routing),
    NAMED(asp_dos),
    NAMED(asp_dosProc),
    NAMED(asp_ping),
    NAMED(asp_TZ),
    NAMED(asp_TZ2),
    NAMED(asp_remoteMgmt),
    NAMED(asp_user),
    NAMED(asp_wlanBasic),
    NAMED(asp_wlanAdvance),
    NAMED(asp_wlanSecurity),
    NAMED(asp_wlanAccessCtrl),
    NAMED(asp_wlanWds),
    NAMED(asp_qos),
    NAMED(asp_ratio_qos),
    NAMED(asp_rateLimit),
    NAMED(asp_port),
    NAMED(asp_getLanPortStatus),
    NAMED(asp_getWanPortStatus),
    NAMED(asp_flash),
    NAMED(asp_webcam),
};

// Only the administrator gets in, and nobody else's body is read.
bool securityHandler(Request& request) {
    const auto login = basicCredentials(request.wire.authorization);
    if (login && login->name == mgmtUserName() && login->password == mgmtPassword()) return false;
    request.fail(Status::Unauthorized, "Access to this document requires a password",
                 "WWW-Authenticate: Basic realm=\"QM7\"");
    return true;
}

bool homePageHandler(Request& request) {
    if (request.wire.path != "/") return false;
    request.redirect("home.asp");
    return true;
}

bool configure() {
    char host[maxHostNameSize + 1] = {};
    if (gethostname(host, maxHostNameSize) != 0) {
        std::puts("[webs] Can't get hostname!");
        std::fputs("Can't get hostname\n", stderr);
        return false;
    }
    const hostent* entry = gethostbyname("localhost");
    if (!entry) {
        std::fputs("Can't get host address\n", stderr);
        return false;
    }
    serverSettings = {.webRoot = "/www",
                      .defaultPage = "default.asp",
                      .host = host,
                      .address = Ipv4::from(*reinterpret_cast<in_addr*>(entry->h_addr_list[0]))};
    return true;
}

void defineHandlers() {
    defineUrlHandler("", securityHandler, Turn::First);
    defineUrlHandler("", sessionCheck);
    defineUrlHandler(formPrefix, formHandler);
    defineUrlHandler(savedLogPath, savedLogHandler);
    defineUrlHandler("/", homePageHandler);
    defineUrlHandler("", documentHandler, Turn::Last);
    defineForms(forms);
    definePageFunctions(pageFunctions);
}

}  // namespace
}  // namespace qm7::reference

int qm7::asp_initWebServer() {
    using namespace reference;
    if (!configure() || !openServer(port, retries)) return -1;
    defineHandlers();
    return 0;
}

int qm7::asp_runWebServer() {
    std::signal(SIGPIPE, SIG_IGN);
    return reference::runServer(board_handleSignals);
}
