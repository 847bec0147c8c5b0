#include "board/dhcp_server.h"

#include <signal.h>

#include "base/file.h"
#include "base/pid_file.h"
#include "board/daemons.h"
#include "board/own_addresses.h"
#include "board/record_check.h"
#include "board/staged.h"
#include "board/template_file.h"
#include "board/wan.h"
#include "config/lan_rules.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

constexpr char templatePath[] = "/etc/udhcpd.conf";
constexpr char configurationPath[] = "/var/udhcpd.conf";
constexpr char staticClientsPath[] = "/var/dhcpd_client_static";
constexpr size_t staticClientRows = 2;

std::string addressLine(std::string_view keyword, Ipv4 address) {
    return concat(keyword, address.str(), "\n");
}

std::string dnsLines() {
    if (pRomeCfgParam->dnsCfgParam.enable != 0) return addressLine("opt dns  ", lanSide().ipAddr);

    const Ipv4 primary = wanSide().dnsPrimaryAddr;
    const Ipv4 secondary = wanSide().dnsSecondaryAddr;
    if (!primary.isZero() && !secondary.isZero()) {
        return addressLine("option dns ", primary) + addressLine("option dns ", secondary);
    }
    const Ipv4 server = primary.isZero() ? secondary : primary;
    return addressLine("option dns  ", server.isZero() ? lanSide().ipAddr : server);
}

std::string fillLine(const std::string& line) {
    const DhcpsCfgParam& server = pRomeCfgParam->dhcpsCfgParam;
    const Ipv4 lan = lanSide().ipAddr;
    if (line.starts_with("startip"))
        return addressLine("start\t", lan.withLastOctet(server.startIp));
    if (line.starts_with("endip")) return addressLine("end\t", lan.withLastOctet(server.endIp));
    if (line.starts_with("dnsip")) return dnsLines();
    if (line.starts_with("routerip")) return addressLine("option router  ", lan);
    if (line.starts_with("subnet")) return addressLine("option subnet ", lanSide().ipMask);
    if (line.starts_with("domain")) {
        const std::string_view domain = firstLine(server.domain_name);
        return domain.empty() ? "\n" : concat("option domain ", domain, "\n");
    }
    if (line.starts_with("lease")) return format("option lease %u\n", server.dhcp_lease.value());
    return line;
}

// Flash written before the pages checked reservations may hold one that would hand a PC the
// router's address, or one outside the LAN: the server leaves it out.
bool isUsableReservation(Ipv4 address) {
    if (address.isZero()) return false;
    if (isHostOf(lanSide(), address)) return true;
    std::printf(
        "[Kestrin: board] DHCP reservation of %s: no address of the LAN for a PC, left out\n",
        address.str().c_str());
    return false;
}

std::string fixedLeaseLines(const DhcpsCfgParam& server) {
    std::string lines;
    for (size_t row = 0; row < std::size(server.manualIp); ++row) {
        if (!isUsableReservation(server.manualIp[row])) continue;
        lines += concat("\nmanual ", server.hardwareAddr[row].upperStr(':'), "  ",
                        server.manualIp[row].str(), "\n");
    }
    return lines;
}

bool writeConfiguration() {
    const auto text = readFile(templatePath);
    if (!text) {
        std::printf("fopen %s failed\n", templatePath);
        return false;
    }
    const std::string leases = fixedLeaseLines(pRomeCfgParam->dhcpsCfgParam);
    if (!replaceFile(configurationPath, fillTemplate(*text, fillLine) + leases)) {
        std::printf("fopen %s failed\n", configurationPath);
        return false;
    }
    return true;
}

// Flash written before the pages kept the pool inside the LAN may hold one that hands out no
// address of it, or the router's: the PCs would be cut off from the router.
void fitPool(DhcpsCfgParam& server) {
    const Pool fitted = fittedPool(lanSide(), server);
    if (fitted == Pool{server.startIp, server.endIp}) return;
    const Ipv4 lan = lanSide().ipAddr;
    std::printf("[Kestrin: board] DHCP pool %s to %s: not hosts of the LAN, %s to %s instead\n",
                lan.withLastOctet(server.startIp).str().c_str(),
                lan.withLastOctet(server.endIp).str().c_str(),
                lan.withLastOctet(fitted.first).str().c_str(),
                lan.withLastOctet(fitted.last).str().c_str());
    server.startIp = fitted.first;
    server.endIp = fitted.last;
}

// Flash written before the pages took only off or on may hold another switch byte, which no reader
// would take as on: it is taken as on, the factory setting, so that the PCs keep getting addresses,
// and the page then shows it so. It reaches flash with the next save.
void fitSwitch(DhcpsCfgParam& server) {
    if (server.enable == dhcpServerOff || server.enable == dhcpServerOn) return;
    std::printf("[Kestrin: board] DHCP server switch %u: neither off nor on, on instead\n",
                static_cast<unsigned>(server.enable));
    server.enable = dhcpServerOn;
}

// The language of the pages rides in the same sub-record. Flash written before the pages took only
// their four languages may hold another number: the pages are shown in the factory language, and
// it reaches flash with the next save.
void fitLanguage(DhcpsCfgParam& server) {
    if (isPageLanguage(server.language_type)) return;
    std::printf(
        "[Kestrin: board] Language of the pages %u: not one of theirs, the factory one instead\n",
        static_cast<unsigned>(server.language_type));
    server.language_type = factoryLanguage;
}

void appendStaticClient(Ipv4 address, const Mac& mac) {
    const auto& byte = mac.octets;
    appendToFile(staticClientsPath,
                 format("%02x\n%02x%02x%02x%02x\n%02x%02x0000\n", address.value(), byte[0], byte[1],
                        byte[2], byte[3], byte[4], byte[5]));
}

}  // namespace

int dhcps_init() {
    DhcpsCfgParam& server = pRomeCfgParam->dhcpsCfgParam;
    if (checkReadable(__func__, TabId::Dhcps, &server) != 0) return 1;
    fitSwitch(server);
    fitPool(server);
    fitLanguage(server);
    ramDhcpsCfgParam = server;
    for (size_t row = 0; row < staticClientRows; ++row) {
        if (!isUsableReservation(server.manualIp[row])) continue;
        appendStaticClient(server.manualIp[row], server.hardwareAddr[row]);
    }
    return 0;
}

void dhcps_start() {
    // A link that comes up during the boot would otherwise leave two servers running.
    const Fd lock = lockFile("/var/run/udhcpd.lock");
    if (!isDhcpServerOn(pRomeCfgParam->dhcpsCfgParam)) {
        do_kill(udhcpdPidFile);
        return;
    }
    if (!writeConfiguration()) return;

    // The running server writes its leases down, so that the next one knows them.
    send_signal(udhcpdPidFile, SIGUSR1);
    sleepFor(1s);
    do_kill(udhcpdPidFile);
    do_exec({"/bin/udhcpd"});
    sleepFor(1s);
}

}  // namespace qm7
