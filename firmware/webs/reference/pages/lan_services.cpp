// The DHCP server with its leases, UPnP, and dynamic DNS.
#include <poll.h>

#include <csignal>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/strings.h"
#include "board/daemons.h"
#include "board/ddns.h"
#include "board/dhcp_server.h"
#include "board/staged.h"
#include "board/upnp.h"
#include "board/wan.h"
#include "config/lan_rules.h"
#include "platform/clock.h"
#include "webs/pages/leases.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/pages/wizard.h"

namespace qm7::reference {
namespace {

constexpr unsigned reservationsOffered = 2;
constexpr int leasePolls = 100, leasePollMs = 20;
constexpr char noIpClientFile[] = "/var/run/no-ip2.conf";

// The inputs "dip_N_1" to "dip_N_4" and "mac_N_1" to "mac_N_6" of reservation N.
Fields reservationFields(DhcpsCfgParam& server, unsigned slot) {
    return {field::octets("dip_", server.manualIp[slot]),
            field::hexOctets("mac_", server.hardwareAddr[slot])};
}

std::string reservationSuffix(unsigned slot) {
    return format("%u_", slot + 1);
}

// The server is a peer, so this wait is in real time.
void awaitLeaseList() {
    for (int polls = 0; polls < leasePolls && isRunning(udhcpdPidFile); ++polls) {
        if (contains(readFile(leaseFile).value_or(""), "@@")) return;
        poll(nullptr, 0, leasePollMs);
    }
}

void writeLease(Request& request, const Lease& lease) {
    request.write("<tr>");
    for (std::string_view word : {lease.mac.view(), lease.address.view(), lease.hostName.view()}) {
        request.write(valueCell);
        request.writeEscaped(word.empty() ? " " : word);
        request.write("</td>");
    }
    request.write("</tr>\n");
}

Fields ddnsFields() {
    DdnsCfgParam& account = pRomeCfgParam->ddnsCfgParam;
    return {field::box("enable", account.enable), field::text("username", account.username),
            field::password("password", account.password)};
}

// Stops the server or, when it is on and stopped, starts it. A running server keeps its settings
// until the next restart.
void putDhcpServerInForce() {
    if (ramDhcpsCfgParam.enable != 1) {
        do_kill(udhcpdPidFile);
    } else if (!isRunning(udhcpdPidFile)) {
        dhcps_start();
        sleepFor(1s);
    }
}

void putUpnpInForce() {
    if (pRomeCfgParam->upnpCfgParam.enable == 1) {
        upnp_start();
    } else {
        upnp_stop();
    }
}

void putDdnsInForce() {
    if (pRomeCfgParam->ddnsCfgParam.enable == 1) return ddns_start();
    removeFile(noIpClientFile);
    do_kill(noIpPidFile);
    stopDaemon(ddnsPidFile, SIGKILL);
}

// The client's file names each host as "h[]=NAME&".
void writeHosts(Request& request) {
    constexpr std::string_view marker = "h[]=";
    const auto file = readFile(noIpClientFile);
    if (!file) return request.write("&lt;NONE&gt;");
    size_t matched = 0;
    for (const char c : *file) {
        if (matched < marker.size()) {
            matched = c == marker[matched] ? matched + 1 : 0;
        } else if (c == '&') {
            request.write("<BR>");
            matched = 0;
        } else {
            request.writeEscaped({&c, 1});
        }
    }
}

}  // namespace

void asp_dhcpServerAdvance(Request& request) {
    DhcpsCfgParam server = ramDhcpsCfgParam;
    for (unsigned slot = 0; slot < reservationsOffered; ++slot) {
        if (!fitsFields(request, reservationFields(server, slot), reservationSuffix(slot))) {
            return refuseValue(request);
        }
    }
    const auto on = stageDhcpPool(request, server);
    if (!on) return refuseValue(request);
    for (unsigned slot = 0; *on && slot < reservationsOffered; ++slot) {
        (void)storeFields(request, reservationFields(server, slot), reservationSuffix(slot));
    }
    // A server put in force with a pool or reservations that the LAN does not hold would leave the
    // PCs with no address, or with one of another network.
    if (dhcpServerFault(lanSide(), server) != DhcpFault::None) return refuseSetting(request);
    pRomeCfgParam->dhcpsCfgParam = ramDhcpsCfgParam = server;
    putDhcpServerInForce();
    saveAndRedirect(request, TabId::Dhcps, "dhcpd_adv.asp", putDhcpServerInForce);
}

int asp_dhcpServerLeaseList(Request& request, const Arguments&) {
    requestLeaseList();
    awaitLeaseList();
    const auto leases = readLeases();
    if (!leases) return 0;
    request.write("<tr><td colspan=2><BR><b>Dynamic DHCP Client List</b></td></tr>\n");
    writeHeadings(request, {"Hardware Address", "Assigned IP", "Hostname"});
    for (const Lease& lease : *leases) writeLease(request, lease);
    removeFile(leaseFile);
    return 0;
}

int asp_upnp(Request& request, const Arguments&) {
    request.write(checkedIf(pRomeCfgParam->upnpCfgParam.enable == 1));
    return 0;
}

void asp_setUpnp(Request& request) {
    if (!storeFields(request, {field::box("enable", pRomeCfgParam->upnpCfgParam.enable)})) {
        return refuseValue(request);
    }
    putUpnpInForce();
    saveAndRedirect(request, TabId::Upnp, "upnp.asp", putUpnpInForce);
}

int asp_ddns(Request& request, const Arguments& arguments) {
    showItem(request, arguments.item(), ddnsFields());
    if (arguments.item() == "hosts") writeHosts(request);
    return 0;
}

void asp_setDdns(Request& request) {
    if (!storeFields(request, ddnsFields())) return refuseValue(request);
    putDdnsInForce();
    saveAndRedirect(request, TabId::Ddns, "ddns.asp", putDdnsInForce);
}

}  // namespace qm7::reference
