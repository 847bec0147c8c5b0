#include "board/steps/modem.h"

#include "base/process.h"
#include "base/strings.h"
#include "board/board_mac.h"
#include "board/interfaces.h"
#include "board/steps/common.h"
#include "config/lan_rules.h"

namespace qm7::step {
namespace {

constexpr Ipv4 segmentMask = modemSegmentMask;
constexpr uint32_t segmentHosts = 6;
constexpr uint32_t modemPort = 7;

// The hosts of the address's segment, other than itself.
std::vector<Ipv4> neighboursOf(Ipv4 address) {
    std::vector<Ipv4> neighbours;
    for (uint32_t host = 1; host <= segmentHosts; ++host) {
        const Ipv4 neighbour = (address & segmentMask) | Ipv4::fromValue(host);
        if (neighbour != address) neighbours.push_back(neighbour);
    }
    return neighbours;
}

Mac boardMacPlus(uint8_t amount) {
    Mac mac = publishedBoardMac();
    mac.octets.back() += amount;
    return mac;
}

void runAndLog(Link& link, const CommandLine& command) {
    run(command);
    link.log(join(command, " ") + "\n");
}

}  // namespace

void beginModemSetup(Link&) {
    rtl8651_beginInterfaceSetup(pppInterface);
}

void useModemLinkLayer(Link& link) {
    specifyLinkLayer(link, LinkLayer::Modem3G, fixedWanVlan);
}

void moveAddressIntoSegment(Link& link) {
    runAndLog(link, {"ifconfig", wanInterface, link.address.str()});
    run({"route", "del", "default"});
    run({"ifconfig", wanInterface, "netmask", segmentMask.str()});
    link.mask = segmentMask;
}

void addSegmentNeighbours(Link& link) {
    const std::string mac = boardMacPlus(1).str();
    for (Ipv4 neighbour : neighboursOf(link.address)) {
        runAndLog(link, {"arp", "-i", wanInterface, "-s", neighbour.str(), mac});
    }
}

void routeAllToNeighbour(Link& link) {
    const Ipv4 gateway = neighboursOf(link.address).front();
    run({"route", "add", "default", "gw", gateway.str(), wanInterface});
    link.check("rtl8651_addRoute", rtl8651_addRoute({}, {}, wanInterface, gateway));
    link.check("rtl8651_addArp", rtl8651_addArp(gateway, boardMacPlus(2), wanInterface, modemPort));
}

void logModemUp(Link& link) {
    link.log("3g ip-up success!\n");
}

void removeModemIpInterface(Link& link) {
    if (const int result = rtl8651_delIpIntf(pppInterface, link.address, link.mask)) {
        link.report(format("rtl8651_delIpIntf: ret=%d\n", result));
    }
}

}  // namespace qm7::step
