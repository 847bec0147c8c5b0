#include "board/link_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "base/parse.h"
#include "base/process.h"
#include "base/strings.h"
#include "board/dns.h"
#include "board/interfaces.h"
#include "board/link_events.h"
#include "board/wan.h"

namespace qm7 {
namespace {

using Words = std::span<const std::string_view>;

// The places in pppd's command line. The last holds the second DNS server, or the PPPoE session.
enum Word { Program, Interface, SessionId = 4, Local, Remote, PeerMac, Dns1, Last, WordCount };

constexpr size_t dnsServersKept = 2;

struct PppLink {
    uint8_t unit = 0;
    Ipv4 local{}, remote{}, dns1{}, dns2{};
    // PPPoE only.
    unsigned session = 0;
    uint16_t sessionId = 0;
    Mac peer{};
};

bool isPppoe(ConnType type) {
    return type == CONNTYPE_PPPOE || type == CONNTYPE_UNNUMBERED_PPPOE ||
           type == CONNTYPE_MULTIPLE_PPPOE;
}

bool isOneWord(std::string_view text) {
    return !hasControlCharacter(text) && !contains(text, " ");
}

std::optional<unsigned> readSession(Words words) {
    if (words.size() < WordCount) return std::nullopt;
    const auto session = parseNumber<unsigned>(words[Last]);
    return session && *session < wanSessions ? session : std::nullopt;
}

// Two hexadecimal digits every three characters, whatever stands between them. The peer's MAC only
// labels the session in the switch, so one that cannot be read is 0 and the link still comes up.
Mac readPeerMac(std::string_view text) {
    constexpr size_t step = 3;
    Mac mac{};
    for (size_t i = 0; i < mac.octets.size(); ++i) {
        const std::string_view digits = text.substr(std::min(text.size(), i * step), 2);
        if (digits.size() != 2 || !isHexDigit(digits[0]) || !isHexDigit(digits[1])) return {};
        mac.octets[i] = static_cast<uint8_t>(hexit(digits[0]) << 4 | hexit(digits[1]));
    }
    return mac;
}

bool readPppoeWords(Words words, PppLink& link) {
    const auto session = readSession(words);
    const auto sessionId = parseNumber<uint16_t>(words[SessionId]);
    if (!session || !sessionId) return false;
    link.session = *session;
    link.sessionId = *sessionId;
    link.peer = readPeerMac(words[PeerMac]);
    return true;
}

std::optional<PppLink> readLink(Words words) {
    if (words.size() < WordCount) return std::nullopt;
    // These three go into priority's list of ping targets as they are.
    if (!isOneWord(words[Remote]) || !isOneWord(words[Dns1]) || !isOneWord(words[Last])) {
        return std::nullopt;
    }
    const std::string_view name = words[Interface];
    if (name.size() != 4 || !name.starts_with("ppp") || !isDigit(name.back())) return std::nullopt;

    PppLink link;
    link.unit = name.back() - '0';
    link.local = inet_addr(words[Local]);
    link.remote = inet_addr(words[Remote]);
    link.dns1 = inet_addr(words[Dns1]);
    link.dns2 = inet_addr(words[Last]);
    if (link.local.isZero()) return std::nullopt;
    if (isPppoe(wanType()) && !readPppoeWords(words, link)) return std::nullopt;
    return link;
}

// Each event is a process of its own, and takes seconds. One that overtook another would leave the
// switch half up, or have its table work on the other's PPPoE session.
Fd waitForEarlierEvents() {
    return lockFile("/var/run/link.lock");
}

void reportMalformed(const char* event) {
    std::printf("[Kestrin: board] malformed %s event ignored\n", event);
}

void storeWanAddresses(const PppLink& link, Ipv4 mask) {
    IfCfgParam& wan = wanSide();
    wan.ipAddr = link.local;
    wan.ipMask = mask;
    wan.gwAddr = link.remote;
    wan.dnsPrimaryAddr = link.dns1;
}

void storePppoePeer(const PppLink& link, unsigned session) {
    pppoeRow(link.session).pppx = link.unit;
    pppoeRow(session).svrMac = link.peer;
    pppoeRow(session).sessionId = link.sessionId;
}

void storeOwnSession(const PppLink& link) {
    PppoeCfgParam& session = pppoeRow(link.session);
    session.ipAddr = link.local;
    session.ipMask = hostMask;
    session.gwAddr = link.remote;
    session.dnsAddr = link.dns1;
    storePppoePeer(link, link.session);
    pppoeRow(0).whichPppObjId = link.session;
}

void announce3gLink(const PppLink& link) {
    std::vector<Ipv4> servers = {link.dns1, link.dns2};
    std::erase(servers, Ipv4{});
    writeResolverFile(servers);
    run({"gpio", "1", "1", "10", "0"});
    run({"gpio", "1", "1", "2", "2"});
}

// False for a connection type that has no PPP link.
bool store(const PppLink& link) {
    switch (wanType()) {
        case CONNTYPE_PPPOE:
            storeWanAddresses(link, hostMask);
            storePppoePeer(link, 0);
            return true;
        case CONNTYPE_UNNUMBERED_PPPOE:
            storeWanAddresses(link, pppoeRow(0).unnumberedIpMask);
            storePppoePeer(link, 0);
            return true;
        case CONNTYPE_MULTIPLE_PPPOE: storeOwnSession(link); return true;
        case CONNTYPE_PPTP:
        case CONNTYPE_L2TP:
        case CONNTYPE_DHCP_L2TP: storeWanAddresses(link, hostMask); return true;
        case CONNTYPE_3G:
            storeWanAddresses(link, hostMask);
            wanSide().dnsSecondaryAddr = link.dns2;
            announce3gLink(link);
            return true;
        default: return false;
    }
}

void ipUp(Words words) {
    const auto link = readLink(words);
    if (!link) return reportMalformed("ip-up");

    runInBackground({"/bin/priority", "CSQ"});
    publishFile(linkReportFile, concat(words[Remote], "\n", words[Dns1], "\n", words[Last], "\n"));
    if (store(*link)) board_ipUpEventTableDriverAccess();
}

void ipDown(Words words) {
    switch (wanType()) {
        case CONNTYPE_MULTIPLE_PPPOE: {
            const auto session = readSession(words);
            if (!session) return reportMalformed("ip-down");
            pppoeRow(0).whichPppObjId = *session;
            break;
        }
        case CONNTYPE_DHCP_L2TP:
            // Tells the table that it is the tunnel that went down, not the lease under it.
            pRomeCfgParam->l2tpCfgParam.dialState = DIALSTATE_DISCONNECTED;
            break;
        case CONNTYPE_3G:
            run({"rm", dialledCardFile});
            run({"gpio", "1", "1", "10", "8"});
            break;
        default:
            if (wanType() == CONNTYPE_STATIC || wanType() > CONNTYPE_3G) return;
    }
    board_ipDownEventTableDriverAccess();
}

std::vector<Ipv4> addressesIn(const char* list) {
    std::vector<Ipv4> addresses;
    for (std::string_view word : splitWords(list ? list : "")) addresses.push_back(inet_addr(word));
    return addresses;
}

// A lease may name several routers; the first is the preferred one.
Ipv4 leasedAddress(const char* variable, const char* label) {
    const char* value = std::getenv(variable);
    if (value) std::printf("%s%s\n", label, value);
    const std::vector<Ipv4> addresses = addressesIn(value);
    return addresses.empty() ? Ipv4{} : addresses.front();
}

}  // namespace

void ipupdown(Words words) {
    std::puts("entering ipupdown ...");
    const Fd turn = waitForEarlierEvents();
    if (contains(words[Program], "ip-up")) {
        ipUp(words);
    } else {
        ipDown(words);
    }
}

void dhcpcIPBound() {
    const Fd turn = waitForEarlierEvents();
    board_ipDownEventTableDriverAccess();

    std::vector<Ipv4> servers = addressesIn(std::getenv("dns"));
    servers.resize(std::min(servers.size(), dnsServersKept));
    writeResolverFile(servers, "\n");
    servers.resize(dnsServersKept);

    IfCfgParam& wan = wanSide();
    wan.ipAddr = leasedAddress("ip", "ip  ");
    wan.gwAddr = leasedAddress("router", "router ");
    wan.ipMask = leasedAddress("subnet", "subnet ");
    wan.dnsPrimaryAddr = servers[0];
    wan.dnsSecondaryAddr = servers[1];
    setInterfaceIp(wanInterface, wan.ipAddr, wan.ipMask);
    addDefaultRoute(wan.gwAddr);

    board_ipUpEventTableDriverAccess();
}

void dhcpcDeconfig() {
    std::puts("dhcpc client deconfig");
    const Fd turn = waitForEarlierEvents();
    board_ipDownEventTableDriverAccess();
    setInterfaceIp(wanInterface, {}, {});
}

}  // namespace qm7
