// The rules of the LAN and its DHCP server.
#include <gtest/gtest.h>

#include <vector>

#include "config/lan_rules.h"

namespace qm7 {
namespace {

IfCfgParam lan(Ipv4 mask) {
    return {.ipAddr = Ipv4(192, 168, 0, 1), .ipMask = mask};
}

// wholeLan has hosts 1 to 254. quarter ends at the broadcast address 63, so its hosts are 1 to 62.
const Ipv4 wholeLan(255, 255, 255, 0), quarter(255, 255, 255, 192);

// first and last are only the final byte of an address; the rest comes from the LAN that the
// server is checked against.
DhcpsCfgParam server(uint8_t enable, uint8_t first, uint8_t last) {
    return {.enable = enable, .startIp = first, .endIp = last};
}

TEST(LanRules, TheServerSwitchIsOffOrOn) {
    // Only 1 turns the server on. 0 is off and valid, while 2 and 255 count as off and are
    // reported as a fault.
    for (const uint8_t enable : {0, 1, 2, 255}) {
        const DhcpsCfgParam switched = server(enable, 100, 199);
        // The cast makes a failure print a number, since a uint8_t is streamed as a character.
        EXPECT_EQ(isDhcpServerOn(switched), enable == 1) << int(enable);
        const DhcpFault expected = enable > 1 ? DhcpFault::Switch : DhcpFault::None;
        EXPECT_EQ(dhcpServerFault(lan(wholeLan), switched), expected) << int(enable);
    }
}

// The server can hand one address to one PC only; an unused reservation (0.0.0.0) is no twin.
TEST(LanRules, NoTwoReservationsOfOneAddressOrOneMac) {
    const Mac pc1{{2, 0, 0, 0, 0, 1}}, pc2{{2, 0, 0, 0, 0, 2}};
    const Ipv4 first(192, 168, 0, 10), second(192, 168, 0, 11), unused{};
    // Either half is enough for a clash: one address with two MACs, or one MAC with two addresses.
    // An empty address takes the row out of the comparison, even where its MAC matches another
    // row.
    const struct {
        Ipv4 address1;
        Mac mac1;
        Ipv4 address2;
        Mac mac2;
        DhcpFault expected;
    } cases[] = {
        {first, pc1, second, pc2, DhcpFault::None},
        {first, pc1, first, pc1, DhcpFault::TwinReservations},
        {first, pc1, first, pc2, DhcpFault::TwinReservations},
        {first, pc1, second, pc1, DhcpFault::TwinReservations},
        {unused, pc1, unused, pc1, DhcpFault::None},
        {first, pc1, unused, pc1, DhcpFault::None},
    };
    for (const auto& [address1, mac1, address2, mac2, expected] : cases) {
        DhcpsCfgParam reserved = server(1, 100, 199);
        // Rows 0 and 3 are not neighbours, so comparing only adjacent rows would miss the clash.
        reserved.manualIp[0] = address1;
        reserved.hardwareAddr[0] = mac1;
        reserved.manualIp[3] = address2;
        reserved.hardwareAddr[3] = mac2;
        EXPECT_EQ(dhcpServerFault(lan(wholeLan), reserved), expected)
            << address1.str() << " " << address2.str();
        // The same rows are no fault once the server is off, because then nothing is handed out.
        reserved.enable = 0;
        EXPECT_EQ(dhcpServerFault(lan(wholeLan), reserved), DhcpFault::None);
    }
}

TEST(LanRules, APoolThatHoldsNoPcOfTheLanIsFittedIntoIt) {
    const struct {
        Ipv4 mask;
        Pool stored, fitted;
    } cases[] = {
        {wholeLan, {100, 199}, {100, 199}},
        {wholeLan, {1, 2}, {1, 2}},  // The router's address in the pool is passed over.
        {wholeLan, {0, 0}, {100, 199}},
        {wholeLan, {1, 1}, {100, 199}},
        {wholeLan, {200, 100}, {100, 199}},
        {wholeLan, {250, 255}, {250, 254}},
        {wholeLan, {0, 150}, {2, 150}},
        {quarter, {100, 199}, {2, 62}},
        {quarter, {50, 199}, {50, 62}},
        {quarter, {0, 0}, {2, 62}},
        {Ipv4(255, 255, 255, 252), {100, 199}, {2, 2}},
    };
    for (const auto& [mask, stored, fitted] : cases) {
        const Pool got = fittedPool(lan(mask), server(1, stored.first, stored.last));
        EXPECT_EQ(got, fitted) << mask.str() << " " << int(stored.first) << "-" << int(stored.last)
                               << ": " << int(got.first) << "-" << int(got.last);
        // A fitted pool must also satisfy the check, so fitting and checking cannot drift apart.
        EXPECT_EQ(dhcpServerFault(lan(mask), server(1, got.first, got.last)), DhcpFault::None);
    }
    // A LAN with no host to give keeps its pool.
    EXPECT_EQ(fittedPool(lan(Ipv4(255, 255, 255, 254)), server(1, 100, 199)), (Pool{100, 199}));
}

TEST(LanRules, AHostIsReachedThroughTheLanByTheRouteThatTheRouterTakesToIt) {
    // The interface number of a stored route. A row with 0 is not in use and must not influence
    // the choice.
    constexpr uint8_t none = 0, viaLan = 1, viaWan = 2;
    const struct Route {
        Ipv4 network, mask, gateway;
        uint8_t interface;
    } lanNet{Ipv4(10, 8, 0, 0), Ipv4(255, 255, 0, 0), Ipv4(192, 168, 0, 9), viaLan},
        wanNet{Ipv4(10, 8, 0, 0), Ipv4(255, 255, 255, 0), Ipv4(203, 0, 113, 1), viaWan},
        sameLengthOverWan{Ipv4(10, 8, 0, 0), Ipv4(255, 255, 0, 0), Ipv4(203, 0, 113, 1), viaWan},
        wanHost{Ipv4(192, 168, 0, 100), Ipv4(255, 255, 255, 255), Ipv4(203, 0, 113, 1), viaWan},
        wanLanHalf{Ipv4(192, 168, 0, 128), Ipv4(255, 255, 255, 128), Ipv4(203, 0, 113, 1), viaWan},
        sameAsLanOverWan{Ipv4(192, 168, 0, 0), Ipv4(255, 255, 255, 0), Ipv4(203, 0, 113, 1),
                         viaWan},
        lanHostInNet{Ipv4(10, 8, 0, 5), Ipv4(255, 255, 255, 255), Ipv4(192, 168, 0, 9), viaLan},
        offRow{Ipv4(10, 8, 0, 0), Ipv4(255, 255, 255, 0), Ipv4(203, 0, 113, 1), none},
        gatewayBeyondLan{Ipv4(10, 9, 0, 0), Ipv4(255, 255, 0, 0), Ipv4(10, 8, 0, 1), viaLan};
    const struct {
        std::vector<Route> routes;
        Ipv4 host;
        bool reached;
    } cases[] = {
        {{}, Ipv4(192, 168, 0, 100), true},
        {{}, Ipv4(10, 8, 0, 5), false},
        {{lanNet}, Ipv4(10, 8, 0, 5), true},
        {{lanNet, wanNet}, Ipv4(10, 8, 0, 5), false},
        {{wanNet, lanNet}, Ipv4(10, 8, 0, 5), false},
        {{lanNet, wanNet}, Ipv4(10, 8, 1, 5), true},
        {{lanNet, sameLengthOverWan}, Ipv4(10, 8, 0, 5), true},
        {{sameLengthOverWan, lanNet}, Ipv4(10, 8, 0, 5), false},
        {{wanNet, lanHostInNet}, Ipv4(10, 8, 0, 5), true},
        {{wanHost}, Ipv4(192, 168, 0, 100), false},
        {{wanHost}, Ipv4(192, 168, 0, 101), true},
        {{wanLanHalf}, Ipv4(192, 168, 0, 200), false},
        {{wanLanHalf}, Ipv4(192, 168, 0, 100), true},
        {{sameAsLanOverWan}, Ipv4(192, 168, 0, 100), true},
        {{lanNet, offRow}, Ipv4(10, 8, 0, 5), true},
        {{gatewayBeyondLan, lanNet}, Ipv4(10, 9, 0, 5), false},
    };
    // One record serves all the cases; the WAN row is not set here, so the LAN's subnet and the
    // listed routes are what the answer turns on.
    static RomeCfgParam record;
    record.ifCfgParam[lanRow] = lan(wholeLan);
    for (const auto& [routes, host, reached] : cases) {
        // Without this, the second row of a two-route case would still be in force in a later case
        // with one route.
        record.routingCfgParam = {};
        for (size_t row = 0; row < routes.size(); ++row) {
            const Route& route = routes[row];
            // Row order is kept, because it settles ties between masks of equal length.
            record.routingCfgParam[row] = {.route = route.network,
                                           .mask = route.mask,
                                           .gateway = route.gateway,
                                           .interface = route.interface};
        }
        EXPECT_EQ(isReachedThroughLan(record, host), reached)
            << host.str() << " over " << routes.size() << " routes, the first "
            << (routes.empty() ? "" : routes[0].network.str());
    }
}

// Builds a stored row, with the interface numbers used above: 0 unused, 1 LAN, 2 WAN.
RoutingCfgParam route(Ipv4 network, Ipv4 mask, Ipv4 gateway, uint8_t interface) {
    return {.route = network, .mask = mask, .gateway = gateway, .interface = interface};
}

TEST(LanRules, TheWanLinksOwnSubnetAndGatewayWinOverStaticRoutes) {
    const Ipv4 wide(255, 255, 0, 0), lanPc(192, 168, 0, 9);
    const struct {
        ConnType type;
        Ipv4 address, mask, gateway;
        RoutingCfgParam route;
        Ipv4 host;
        bool reached;
    } cases[] = {
        // A static WAN: its subnet, the same length as the route and listed before it.
        {CONNTYPE_STATIC, Ipv4(198, 51, 100, 7), wholeLan, Ipv4(198, 51, 100, 1),
         route(Ipv4(198, 51, 100, 0), wholeLan, lanPc, 1), Ipv4(198, 51, 100, 1), false},
        {CONNTYPE_STATIC, Ipv4(198, 51, 100, 7), wholeLan, Ipv4(198, 51, 100, 1),
         route(Ipv4(198, 51, 0, 0), wide, lanPc, 1), Ipv4(198, 51, 100, 200), false},
        // Outside the link's subnet the static route holds.
        {CONNTYPE_STATIC, Ipv4(198, 51, 100, 7), wholeLan, Ipv4(198, 51, 100, 1),
         route(Ipv4(198, 51, 0, 0), wide, lanPc, 1), Ipv4(198, 51, 7, 1), true},
        // The link down: nothing of it counts.
        {CONNTYPE_STATIC, Ipv4(), Ipv4(), Ipv4(), route(Ipv4(198, 51, 0, 0), wide, lanPc, 1),
         Ipv4(198, 51, 100, 1), true},
        // 3G: the record holds the address as a host, the link reaches its whole segment.
        {CONNTYPE_3G, Ipv4(203, 0, 113, 10), hostMask, Ipv4(10, 64, 64, 64),
         route(Ipv4(203, 0, 113, 8), Ipv4(255, 255, 255, 248), lanPc, 1), Ipv4(203, 0, 113, 9),
         false},
        {CONNTYPE_3G, Ipv4(203, 0, 113, 10), hostMask, Ipv4(10, 64, 64, 64),
         route(Ipv4(203, 0, 113, 0), wholeLan, lanPc, 1), Ipv4(203, 0, 113, 20), true},
        // A point-to-point link: the peer is a host route of its own.
        {CONNTYPE_PPPOE, Ipv4(198, 51, 100, 7), hostMask, Ipv4(10, 64, 64, 64),
         route(Ipv4(10, 64, 0, 0), wide, lanPc, 1), Ipv4(10, 64, 64, 64), false},
        {CONNTYPE_PPPOE, Ipv4(198, 51, 100, 7), hostMask, Ipv4(10, 64, 64, 64),
         route(Ipv4(10, 64, 0, 0), wide, lanPc, 1), Ipv4(10, 64, 64, 65), true},
    };
    static RomeCfgParam record;
    record.ifCfgParam[lanRow] = lan(wholeLan);
    for (const auto& [type, address, mask, gateway, staticRoute, host, reached] : cases) {
        // Only these four fields of the WAN row change, and each case sets all four, so nothing
        // carries over from the case before.
        IfCfgParam& wan = record.ifCfgParam[wanRow];
        wan.connType = type;
        wan.ipAddr = address;
        wan.ipMask = mask;
        wan.gwAddr = gateway;
        record.routingCfgParam = {};
        record.routingCfgParam[0] = staticRoute;
        EXPECT_EQ(isReachedThroughLan(record, host), reached)
            << host.str() << " on type " << static_cast<int>(type);
    }
}

TEST(LanRules, ARouteInUseHasAContiguousMaskAndAGatewayOfItsInterface) {
    const Ipv4 net(10, 8, 0, 0), wide(255, 255, 0, 0);
    const struct {
        RoutingCfgParam route;
        RouteFault fault;
    } cases[] = {
        {route(Ipv4(), Ipv4(), Ipv4(), 0), RouteFault::None},
        {route(net, wide, Ipv4(1, 2, 3, 4), 0), RouteFault::None},
        {route(net, wide, Ipv4(192, 168, 0, 9), 1), RouteFault::None},
        {route(net, hostMask, Ipv4(192, 168, 0, 254), 1), RouteFault::None},
        {route(net, wide, Ipv4(203, 0, 113, 1), 2), RouteFault::None},
        {route(net, wide, Ipv4(), 2), RouteFault::None},
        {route(Ipv4(), Ipv4(), Ipv4(192, 168, 0, 9), 1), RouteFault::Default},
        {route(Ipv4(), Ipv4(), Ipv4(203, 0, 113, 1), 2), RouteFault::Default},
        {route(Ipv4(10, 0, 8, 0), Ipv4(255, 0, 255, 0), Ipv4(192, 168, 0, 9), 1), RouteFault::Mask},
        {route(net, Ipv4(255, 255, 0, 255), Ipv4(203, 0, 113, 1), 2), RouteFault::Mask},
        {route(net, wide, Ipv4(192, 168, 0, 1), 1), RouteFault::Gateway},
        {route(net, wide, Ipv4(192, 168, 0, 255), 1), RouteFault::Gateway},
        {route(net, wide, Ipv4(192, 168, 0, 0), 1), RouteFault::Gateway},
        {route(net, wide, Ipv4(10, 1, 1, 1), 1), RouteFault::Gateway},
        {route(net, wide, Ipv4(), 1), RouteFault::Gateway},
        {route(net, wide, Ipv4(192, 168, 0, 9), 2), RouteFault::Gateway},
        {route(net, wide, Ipv4(192, 168, 0, 1), 2), RouteFault::Gateway},
        {route(net, wide, Ipv4(203, 0, 113, 10), 2), RouteFault::Gateway},
        {route(net, wide, Ipv4(224, 0, 0, 1), 2), RouteFault::Gateway},
    };
    static RomeCfgParam record;
    record.ifCfgParam[lanRow] = lan(wholeLan);
    record.ifCfgParam[wanRow] = {.ipAddr = Ipv4(203, 0, 113, 10), .ipMask = hostMask};
    for (const auto& [row, fault] : cases) {
        // The message spells out the whole row, since the cases have no names. The interface is
        // widened to int so that it prints as a number.
        EXPECT_EQ(routeFault(record, row), fault)
            << row.route.str() << "/" << row.mask.str() << " via " << row.gateway.str() << " on "
            << int{row.interface};
    }
    // The router's WAN address is the router on the LAN side too.
    record.ifCfgParam[lanRow] = lan(Ipv4(255, 0, 0, 0));
    record.ifCfgParam[lanRow].ipAddr = Ipv4(10, 0, 0, 1);
    record.ifCfgParam[wanRow].ipAddr = Ipv4(10, 0, 0, 7);
    EXPECT_EQ(routeFault(record, route(Ipv4(172, 16, 0, 0), wide, Ipv4(10, 0, 0, 7), 1)),
              RouteFault::Gateway);
}

}  // namespace
}  // namespace qm7
