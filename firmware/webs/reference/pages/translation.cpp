// How the switch translates and routes: NAPT options, application-level gateways, static routes.
#include <algorithm>
#include <cstdio>

#include "board/feature_init.h"
#include "board/inbound.h"
#include "board/virtual_servers.h"
#include "config/lan_rules.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

struct NaptOption {
    const char *name, *description;
    uint8_t NaptCfgParam::*stored;

    Field box() const { return field::flag(name, pRomeCfgParam->naptCfgParam.*stored); }
};

constexpr NaptOption naptOptions[] = {
    {"Enable_UDP_Static_Port_Translation",
     "Default don't masquerade source port number for new UDP flows",
     &NaptCfgParam::udpStaticPortMappingEnable},
    {"Enable_TCP_Static_Port_Translation",
     "Default don't masquerade source port number for new TCP flows",
     &NaptCfgParam::tcpStaticPortMappingEnable},
    {"Enable_TCP_Weak_NAPT", "Create TCP flows without stateful tracking",
     &NaptCfgParam::weakNaptEnable},
    {"Enable_LOOSE_UDP", "Create UDP flows regardless of destination info",
     &NaptCfgParam::looseUdpEnable},
};

enum class Serves : uint8_t { Clients, AnyServer, OneServer };

struct Gateway {
    const char *label, *name;
    Serves serves;
    uint8_t slot;  // Its bit in algList, and the index of its server in localIp.

    uint32_t bit() const { return 1U << slot; }
    Field server(AlgCfgParam& alg) const { return field::address(name, alg.localIp[slot]); }
};

constexpr char serverSuffix[] = "sip";

constexpr Gateway gateways[] = {
    {"PPTP", "PPTP", Serves::OneServer, 0},
    {"IPSec", "IPSEC", Serves::Clients, 1},
    {"L2TP", "L2TP", Serves::Clients, 2},
    {"FTP", "FTP", Serves::OneServer, 3},
    {"Net Meeting", "NETMEETING", Serves::OneServer, 4},
    {"DirectX 7", "DX7", Serves::OneServer, 8},
    {"SIP", "SIP", Serves::OneServer, 9},
    {"ICUII", "ICUII", Serves::OneServer, 10},
    {"ICQ / AOL Instant Messenger", "ICQ", Serves::AnyServer, 5},
    {"Yahoo Messenger", "YAHOOMSG", Serves::AnyServer, 6},
    {"mIRC", "IRC", Serves::AnyServer, 7},
    {"VDOlive", "VDOLIVE", Serves::Clients, 11},
    {"Quake", "QUAKE", Serves::Clients, 12},
    {"Counter Strike / Half Life", "CS", Serves::Clients, 13},
    {"Blizzard Battlenet (StarCraft, DiabloII)", "BATTLENET", Serves::Clients, 14},
    {"RealAudio", "REALAUDIO", Serves::Clients, 15},
    {"CUseeMe", "CUSEEME", Serves::Clients, 16},
};

constexpr Option routeInterfaces[] = {{0, "------"}, {1, "LAN"}, {2, "WAN"}};

Fields routeFields(RoutingCfgParam& row) {
    return {field::address("route", row.route), field::address("mask", row.mask),
            field::address("gateway", row.gateway),
            field::choice("interface", row.interface, routeInterfaces)};
}

void putNaptOptionsInForce() {
    const NaptCfgParam& napt = pRomeCfgParam->naptCfgParam;
    rtl8651_WeakNaptCtrl(static_cast<int8_t>(napt.weakNaptEnable));
    rtl8651_TcpNaptStaticPortMappingCtrl(static_cast<int8_t>(napt.tcpStaticPortMappingEnable));
    rtl8651_UdpNaptStaticPortMappingCtrl(static_cast<int8_t>(napt.udpStaticPortMappingEnable));
    rtl8651_looseUdpCtrl(static_cast<int8_t>(napt.looseUdpEnable));
}

using Routes = decltype(RomeCfgParam::routingCfgParam);

// Takes the routes of `inForce` out of the switch and puts those of the record in.
void replaceRoutes(const Routes& inForce) {
    for (const RoutingCfgParam& row : inForce) {
        if (const int result = row.interface != 0 ? rtl8651_delRoute(row.route, row.mask) : 0) {
            std::printf("rtl8651_delRoute(default): ret %d\n", result);
        }
    }
    routing_init();
}

void writeGateway(Request& request, const Gateway& gateway, AlgCfgParam& alg) {
    openRow(request, gateway.label);
    writeCheckbox(request, gateway.name, alg.algList & gateway.bit());
    request.write("Client");
    if (gateway.serves == Serves::AnyServer) request.write("/Server ");
    if (gateway.serves == Serves::OneServer) {
        request.write("/Server(IP:");
        writeInput(request, gateway.server(alg), serverSuffix);
        request.write(")");
    }
    closeRow(request);
}

}  // namespace

int asp_naptOpt(Request& request, const Arguments& arguments) {
    if (arguments.item() != "ListALL") return 0;
    for (const NaptOption& option : naptOptions) {
        openRow(request, option.description);
        writeInput(request, option.box());
        closeRow(request);
    }
    return 0;
}

void asp_setNaptOpt(Request& request) {
    for (const NaptOption& option : naptOptions) {
        if (!fitsFields(request, {option.box()})) return refuseValue(request);
    }
    for (const NaptOption& option : naptOptions) (void)storeFields(request, {option.box()});
    putNaptOptionsInForce();
    saveAndRedirect(request, TabId::Napt, "naptopt.asp", putNaptOptionsInForce);
}

int asp_alg(Request& request, const Arguments& arguments) {
    const unsigned session = asp_multiSession(request, arguments.item());
    if (arguments.item() != "web") return 0;
    writeHidden(request, "ms", session);
    for (const Gateway& gateway : gateways) {
        writeGateway(request, gateway, pRomeCfgParam->algCfgParam[session]);
    }
    return 0;
}

void asp_setAlg(Request& request) {
    const unsigned session = postedSession(request);
    AlgCfgParam& alg = pRomeCfgParam->algCfgParam[session];
    for (const Gateway& gateway : gateways) {
        if (!fitsFields(request, {gateway.server(alg)}, serverSuffix)) return refuseValue(request);
    }
    alg.algList = 0;
    for (const Gateway& gateway : gateways) {
        if (request.number(gateway.name) == 1) alg.algList |= gateway.bit();
        (void)storeFields(request, {gateway.server(alg)}, serverSuffix);
    }
    alg_apply(session);
    saveAndRedirect(request, TabId::Alg, "alg.asp", session, [session] { alg_apply(session); });
}

int asp_routing(Request& request, const Arguments&) {
    for (unsigned index = 0; RoutingCfgParam & row : pRomeCfgParam->routingCfgParam) {
        writeInputRow(request, routeFields(row), std::to_string(index++));
    }
    return 0;
}

void asp_setRouting(Request& request) {
    Routes& routes = pRomeCfgParam->routingCfgParam;
    const auto suffixOf = [](unsigned index) { return std::to_string(index); };
    if (!rowsFit(request, routes, routeFields, suffixOf)) return refuseValue(request);
    const Routes before = routes;
    for (unsigned index = 0; RoutingCfgParam & row : routes) {
        (void)storeFields(request, routeFields(row), std::to_string(index++));
        row.route = row.route & row.mask;
    }
    const auto isUnusable = [](const RoutingCfgParam& row) {
        return routeFault(*pRomeCfgParam, row) != RouteFault::None;
    };
    if (std::ranges::any_of(routes, isUnusable)) {
        routes = before;
        return refuseSetting(request);
    }
    replaceRoutes(before);
    const Routes posted = routes;
    // The routes decide what the LAN reaches, and so what may be forwarded.
    const ForwardingChange change = followRoutes();
    if (isSaved(TabId::Routing)) {
        tellLeftOutForwarding();
        return request.redirect("routing.asp");
    }
    replaceRoutes(posted);
    putBack(change);
    reportFailedSave(request);
}

}  // namespace qm7::reference
