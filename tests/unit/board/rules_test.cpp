// The owner's rules as they reach the switch: firewall, virtual servers, inbound traffic, QoS.
#include "board/feature_init.h"
#include "board/firewall.h"
#include "board/forwarded_rules.h"
#include "board/inbound.h"
#include "board/link_events.h"
#include "board/own_addresses.h"
#include "board/qos.h"
#include "board/staged.h"
#include "board/virtual_servers.h"
#include "board_fixture.h"

namespace qm7 {
namespace {

constexpr Ipv4 server{192, 168, 0, 5};

// The helpers write straight into `record` and return the row by reference, so a test can alter
// more fields before it calls a table function. Nothing reaches the driver until that call.
// `take()` hands over the driver lines recorded since the last `take()`, or those that contain the
// given text.
class Rules : public OnBoard {
protected:
    Rules() { wanSide().ipAddr = {10, 1, 2, 9}; }

    AclCfgParam& firewallRow(size_t index, AclType type, AclVerdict verdict, uint16_t port = 0) {
        AclCfgParam& row = record.aclCfgParam[0][index];
        row.enable = 1;
        row.type = type;
        row.allow = verdict;
        row.ip = server;
        row.src_end_ip = server.withLastOctet(9);
        row.port = port;
        row.end_port = port + 8;
        return row;
    }
    ServerpCfgParam& serverRow(size_t index) {
        ServerpCfgParam& row = record.serverpCfgParam[0][index];
        row.enable = 1;
        row.ip = server;
        return row;
    }
    // `allow` is a number and not a bool, so that a test can store a value that is neither 0 nor
    // 1. The whole row is assigned, which clears whatever it held.
    void listMac(size_t index, uint8_t last, uint32_t allow) {
        record.natCfgParam.mac_filter = 1;
        record.macfilterCfgParam[0][index] = {.allow = allow, .mac = {{2, 0, 0, 0, 0, last}}};
    }
    // Sunday 16:00 to 17:00. The test's clock, Monday 00:00 UTC, is inside it in the factory zone.
    static void schedule(auto& row) {
        row.apptime = 1;
        row.start_time = 16 * 60;
        row.end_time = 17 * 60;
    }
};

// The order matters, since the lists are flushed first and then filled: MAC rows, the permit for
// the LAN, trigger ports, the default for each interface, and last the owner's rows by index. The
// rows between 0, 2 and 7 are off and do not end the list.
TEST_F(Rules, FirewallIsRebuiltInOrder) {
    listMac(0, 1, 0);
    record.aclGlobalCfgParam.policy = 1;
    record.specialapCfgParam[0][1].enable = 1;
    // One row of ACLTYPE_ALL becomes three rules: TCP and UDP with the ports 80-88, then IP
    // without ports.
    firewallRow(0, ACLTYPE_ALL, ACL_DENY, 80);
    // For ICMP the port field carries the type in its low byte: 0x108 is expected as type 8.
    firewallRow(2, ACLTYPE_ICMP, ACL_ALLOW, 0x108).src_iface = 0xFF;
    firewallRow(7, ACLTYPE_UDP, ACL_DENY).src_iface = 0xFF;
    EXPECT_EQ(acl_tableDriverAccess(), 0);
    EXPECT_EQ(take(), linesOf(R"(
        flushAclRule(0, eth0, 0)
        flushAclRule(0, eth0, 1)
        flushAclRule(0, eth1, 0)
        flushAclRule(0, eth1, 1)
        addAclRule(0, eth1, 1, drop mac 02:00:00:00:00:01/ff:ff:ff:ff:ff:ff)
        addAclRule(0, eth1, 1, permit ip 0.0.0.0/0.0.0.0 to 192.168.0.0/255.255.255.0)
        flushTriggerPortRules()
        addTriggerPortRule(0, 2, 51200, 51210, 2, 7175, 7175, 0)
        setDefaultAcl(0, eth0, 2)
        setDefaultAcl(0, eth1, 2)
        addAclRuleExt(0, eth1, 1, drop tcp 192.168.0.5-192.168.0.9 to 0.0.0.0-0.0.0.0 ports 0-65535 to 80-88)
        addAclRuleExt(0, eth1, 1, drop udp 192.168.0.5-192.168.0.9 to 0.0.0.0-0.0.0.0 ports 0-65535 to 80-88)
        addAclRuleExt(0, eth1, 1, drop ip 192.168.0.5-192.168.0.9 to 0.0.0.0-0.0.0.0)
        addAclRuleExt(0, eth1, 1, permit icmp 192.168.0.5-192.168.0.9 to 0.0.0.0-0.0.0.0 type 8)
        addAclRuleExt(0, eth0, 1, drop udp 192.168.0.5-192.168.0.9 to 0.0.0.0-0.0.0.0 ports 0-65535 to 0-65535))"));

    // With `hwaccel` at 0 the MAC row and the permit for the LAN are the only lines about ACLs
    // that are expected. The owner's rows, still enabled in the record, produce none, and the
    // result is still 0.
    record.natCfgParam.hwaccel = 0;
    EXPECT_EQ(acl_tableDriverAccess(), 0);
    EXPECT_THAT(take("Acl"), ElementsAre(HasSubstr("drop mac"), HasSubstr("permit ip")));
}

// Inside the window both rows act as written. Outside it they differ: the deny row disappears,
// while the allow row turns into a drop, because traffic that is allowed for some hours has to be
// refused for the rest.
TEST_F(Rules, SchedulesFollowTheConfiguredZone) {
    schedule(firewallRow(0, ACLTYPE_TCP, ACL_DENY));
    schedule(firewallRow(1, ACLTYPE_UDP, ACL_ALLOW));
    schedule(serverRow(1));
    acl_tableDriverAccess();
    EXPECT_THAT(take("Ext"), ElementsAre(HasSubstr("drop tcp"), HasSubstr("permit udp")));
    serverp_tableDriverAccess(0);
    EXPECT_THAT(take("addNapt"), testing::SizeIs(1));

    // Eight hours ahead of UTC the same clock reads Monday 08:00, outside the Sunday window. The
    // zone is read anew at each call, with no init in between.
    record.timeCfgParam.timeZone = "8";
    acl_tableDriverAccess();
    EXPECT_THAT(take("Ext"), ElementsAre(HasSubstr("drop udp")));
    serverp_tableDriverAccess(0);
    EXPECT_THAT(take("addNapt"), IsEmpty());
}

// ACLTYPE_ALL is installed as TCP, UDP and IP in turn. The refusal of UDP stops the row before IP
// is tried, and the second row is not tried either, so it keeps its switch. Both names are
// references into `record` and show what the call changed.
TEST_F(Rules, ARefusedFirewallRowIsSwitchedOffAndEndsTheList) {
    const AclCfgParam& first = firewallRow(0, ACLTYPE_ALL, ACL_DENY);
    const AclCfgParam& second = firewallRow(1, ACLTYPE_ICMP, ACL_DENY);
    // Each text in `refused` makes the driver turn down the calls whose line contains it. A
    // refused call is still recorded, which is why the UDP line shows up below.
    refused = {"drop udp"};
    EXPECT_EQ(acl_tableDriverAccess(), 1);
    EXPECT_THAT(take("Ext"), ElementsAre(HasSubstr("tcp"), HasSubstr("udp")));
    EXPECT_EQ(first.enable, 0);
    EXPECT_EQ(second.enable, 1);
}

TEST_F(Rules, EveryRefusalOfTheOwnersRulesIsReported) {
    // With `allow` at 1 the list has both a permit for the address and a closing drop for the
    // others, so the two refusals in the loop each find a call to hit.
    listMac(0, 1, 1);
    record.specialapCfgParam[0][0].enable = 1;
    for (const char* part :
         {"flushAcl", "permit mac", "drop mac", "addTrigger", "setDefaultAcl(0, eth1"}) {
        // Replaces the whole list, so that each round refuses one kind of call and the result of 1
        // can come from no other.
        refused = {part};
        EXPECT_EQ(acl_tableDriverAccess(), 1) << part;
    }
}

// Row 1 holds 7, neither allow nor deny: it costs an error on the console and a result of 1, but
// the rows after it are still installed. Row 7 follows a gap of unused rows and is found all the
// same.
TEST_F(Rules, AGapOrABadRowInTheMacListCostsNoOtherRule) {
    listMac(0, 1, 1);
    listMac(1, 2, 7);
    listMac(7, 3, 1);
    firewallRow(0, ACLTYPE_IP, ACL_DENY);
    EXPECT_THAT(outputOf([] { EXPECT_EQ(acl_tableDriverAccess(), 1); }),
                HasSubstr("Error!!!!!!!!"));
    // The text also matches `addAclRuleExt`, so the owner's own row appears at the end. The drop
    // with an all-zero mask matches each address and has to come after the permits, or it would
    // shut out the listed PCs.
    EXPECT_THAT(take("addAclRule"),
                ElementsAre(HasSubstr("permit mac 02:00:00:00:00:01"),
                            HasSubstr("permit mac 02:00:00:00:00:03"),
                            HasSubstr("drop mac 00:00:00:00:00:00/00:00:00:00:00:00"),
                            HasSubstr("permit ip"), HasSubstr("drop ip")));
}

TEST_F(Rules, AnUnnumberedSessionOtherThanTheDefaultGetsItsOwnRule) {
    wanSide().connType = CONNTYPE_UNNUMBERED_PPPOE;
    pppoeRow(0).dialState = DIALSTATE_CONNECTED;
    // Points the default at another session, so that row 0 is connected without being the default.
    // The mask of the expected rule is all ones: it covers the address of this one session and no
    // more.
    pppoeRow(0).defaultSession = 0;
    acl_tableDriverAccess();
    EXPECT_THAT(
        take("to-cpu"),
        ElementsAre(
            "addAclRule(0, eth0, 1, to-cpu ip 0.0.0.0/0.0.0.0 to 172.21.1.254/255.255.255.255)"));
}

// Checks how the text of a port list becomes ranges, by reading the ports back from the recorded
// calls.
TEST_F(Rules, TriggerPortLists) {
    SpecialapCfgParam& row = record.specialapCfgParam[0][0];
    row.enable = 1;
    const auto ports = [&] {
        acl_tableDriverAccess();
        std::string list;
        for (const std::string& line : take("addTrigger")) {
            // Fields 2 and 3 are the start and end port, and each keeps the space that follows the
            // comma. A call of `addTriggerPortRule(0, 2, 90, 100, ...)` thus becomes " 90 100;",
            // which is why the expected texts begin with a space.
            list += concat(split(line, ',')[2], split(line, ',')[3], ";");
        }
        return list;
    };
    // A reversed range is turned round, a range from port 0 is dropped, and an empty item is
    // skipped. Spaces and letters inside a number are ignored, so "1 0" is 10 and "2x0" is 20. A
    // missing end equals the start. In the last text the result is what the first nine digits
    // give, eight zeros and a 5: leading zeros use up the length of a number.
    for (const auto& [text, expected] : {std::pair{"100-90", " 90 100;"},
                                         {"0-5", ""},
                                         {"21,,23", " 21 21; 23 23;"},
                                         {" 1 0 -2x0,7-", " 10 20; 7 7;"},
                                         {"00000000512345", " 5 5;"}}) {
        row.inRange = text;
        EXPECT_EQ(ports(), expected) << text;
    }
    // Leaves no zero byte in the field, so the reader has to stop at the field's size. The comma
    // makes a valid first item of 1. The long run of ones after it is too large for a port and is
    // dropped.
    std::ranges::fill(mutableBytesOf(row.inRange), '1');
    mutableBytesOf(row.inRange)[1] = ',';
    EXPECT_EQ(ports(), " 1 1;");
}

// `serverp_init` takes the shadow of the rows, and the next table call removes what the shadow
// holds before it adds the present rows. Without the shadow, the mapping of row 0 would stay in
// the switch after the row was switched off.
TEST_F(Rules, VirtualServersReplaceThoseOfTheShadow) {
    serverRow(0);
    serverp_init();
    EXPECT_EQ(serverp_tableDriverAccess(0), 0);
    take();
    record.serverpCfgParam[0][0].enable = 0;
    ServerpCfgParam& range = serverRow(10);
    // PROTOCOL_BOTH takes two driver calls, 1 and then 0. Ports 5000 to 5009 are ten, the count at
    // the end of the line; a single port goes through `addNaptServerPortMapping` instead.
    range.protocol = PROTOCOL_BOTH;
    range.wanPortStart = 5000;
    range.wanPortFinish = 5009;
    range.portStart = 6000;
    // An enabled row without a host is not installed but cleared to zeros in the record, and it
    // does not make the call fail.
    serverRow(1).ip = {};

    EXPECT_EQ(serverp_tableDriverAccess(0), 0);
    EXPECT_EQ(take("Napt"), linesOf(R"(
        delNaptServerPortMapping(0, 1, 10.1.2.9, 21, 192.168.0.5, 21)
        addNaptServerPortRange(0, 1, 10.1.2.9, 5000, 192.168.0.5, 6000, 10)
        addNaptServerPortRange(0, 0, 10.1.2.9, 5000, 192.168.0.5, 6000, 10))"));
    EXPECT_TRUE(isAllZero(record.serverpCfgParam[0][1]));
}

// The first of the two protocols is accepted and the second refused. The accepted half is then
// removed, so that the row is either wholly installed or not at all. The removal is the last call:
// row 1 is not tried and stays on.
TEST_F(Rules, ARefusedVirtualServerIsSwitchedOffAndLeavesNoHalfOpen) {
    ServerpCfgParam& first = serverRow(0);
    first.protocol = PROTOCOL_BOTH;
    const ServerpCfgParam& second = serverRow(1);
    refused = {"addNaptServerPortMapping(0, 0"};
    EXPECT_EQ(serverp_tableDriverAccess(0), 1);
    EXPECT_EQ(take().back(), "delNaptServerPortMapping(0, 1, 10.1.2.9, 21, 192.168.0.5, 21)");
    EXPECT_EQ(first.enable, 0);
    EXPECT_EQ(second.enable, 1);
}

// Rows 8 and 9 fill the servers of gateways 0 and 4. The mask has one bit for each gateway:
// 0xfffffffd lacks bit 1, which goes with `ipsecPassthru` at 0, and 0xfffffffc lacks bit 0 too.
// Once row 8 is switched off, gateway 0 is on again, but without a server.
TEST_F(Rules, VpnAndNetMeetingServersUseGateways) {
    record.natCfgParam.ipsecPassthru = 0;
    ServerpCfgParam& pptp = serverRow(8);
    serverRow(9);
    serverp_tableDriverAccess(0);
    EXPECT_EQ(take().back(), "setAlgStatus(0, 0xfffffffd, {0=192.168.0.5 4=192.168.0.5})");

    // Outside its window the server still claims the gateway, which stays off.
    serverp_init();
    pptp.apptime = 1;
    serverp_tableDriverAccess(0);
    EXPECT_THAT(take().back(), HasSubstr("0xfffffffc"));

    pptp.enable = 0;
    serverp_tableDriverAccess(0);
    EXPECT_EQ(take().back(), "setAlgStatus(0, 0xfffffffd, {4=192.168.0.5})");
}

// A missing address is not a refusal by the driver. The result is 1 in both cases, but here the
// owner's row keeps its switch, so that it can be installed when the link comes up.
TEST_F(Rules, NothingIsMappedOrSwitchedOffWhileTheWanIsDown) {
    wanSide().ipAddr = {};
    const ServerpCfgParam& row = serverRow(0);
    record.dmzCfgParam[0].enable = 1;
    record.pbnatCfgParam[0][0].enabled = 1;
    EXPECT_EQ(serverp_tableDriverAccess(0), 1);
    EXPECT_EQ(dmz_tableDriverAccess(0), 1);
    pbnat_ipup(0, {});
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(row.enable, 1);
}

TEST_F(Rules, AServerThatIsClosedWhileTheWanIsDownLeavesTheSwitch) {
    ServerpCfgParam& row = serverRow(0);
    serverp_init();
    EXPECT_EQ(serverp_tableDriverAccess(0), 0);
    take();
    // The event comes twice on purpose. Over both events and the call after them just one removal
    // is expected, and it names the address that the mapping was installed with.
    board_ipDownEventTableDriverAccess();
    board_ipDownEventTableDriverAccess();
    row.enable = 0;
    // The result is 1 because there is no WAN address to install anything for, although the closed
    // server does leave the switch.
    EXPECT_EQ(serverp_tableDriverAccess(0), 1);
    EXPECT_THAT(take("NaptServer"),
                ElementsAre("delNaptServerPortMapping(0, 1, 10.1.2.9, 21, 192.168.0.5, 21)"));
}

// A new link takes out what the switch holds: one DMZ host for each address, and no rule that the
// driver refused or that was taken out since.
TEST_F(Rules, TheListOfForwardedRulesFollowsTheSwitch) {
    const Ipv4 wan{10, 1, 2, 9};
    const ServerpCfgParam& row = serverRow(0);
    EXPECT_EQ(installDmzHost(0, wan, server), 0);
    // The same WAN address with another host replaces the entry, so one `delDmzHost` is expected
    // later and not two.
    EXPECT_EQ(installDmzHost(0, wan, server.withLastOctet(6)), 0);
    EXPECT_EQ(addVirtualServer(0, wan, row), 0);
    EXPECT_EQ(removeVirtualServer(0, wan, row), 0);
    // The first argument is the session. This mapping belongs to session 1 and has to survive the
    // removal for session 0.
    EXPECT_EQ(addVirtualServer(1, wan, row), 0);
    record.pbnatCfgParam[0][0] = {.protocol = 50, .enabled = 1, .IntIp = server};
    refused = {"addProtocolBasedNAT"};
    outputOf([&] { pbnat_ipup(0, wan); });
    take();

    removeForwardedRules(0);
    EXPECT_EQ(take(), Lines{"delDmzHost(0, 10.1.2.9)"});
    // The first call emptied the list of session 0, so a repeated removal sends the driver
    // nothing.
    removeForwardedRules(0);
    EXPECT_THAT(take(), IsEmpty());
    removeForwardedRules(1);
    EXPECT_EQ(take(), Lines{"delNaptServerPortMapping(1, 1, 10.1.2.9, 21, 192.168.0.5, 21)"});
}

TEST_F(Rules, InboundTablesAndTheirRefusals) {
    wanSide().connType = CONNTYPE_MULTIPLE_PPPOE;
    record.dmzCfgParam[1] = {.enable = 1, .dmzIp = server};
    record.udpblockCfgParam[1].enable = 1;
    MgmtCfgParam& admin = record.mgmtCfgParam[adminRow];
    admin.remoteMgmtEnable = 1;
    admin.remoteMgmtIp = {10, 3, 0, 0};
    admin.remoteMgmtMask = {255, 255, 0, 0};
    admin.remoteIcmpEnable = 0;
    // The braces evaluate the three calls from left to right, which fixes the order of the
    // recorded lines.
    const auto results = [] {
        return std::vector{dmz_tableDriverAccess(1), udp_tableDriverAccess(1),
                           remoteMgmt_tableDriverAccess()};
    };

    EXPECT_THAT(results(), ElementsAre(0, 0, 0));
    EXPECT_EQ(take(), linesOf(R"(
        addDmzHost(1, 172.22.1.254, 192.168.0.5)
        setUdpSizeThreshValue(1, 30000)
        flushProtoStackActions()
        addProtoStackActions(0.0.0.0, 0.0.0.0, 2, 0, 6, 8888, 8888)
        addProtoStackActions(0.0.0.0, 0.0.0.0, 3, 1, 17, 1701, 1701)
        addProtoStackActions(0.0.0.0, 0.0.0.0, 3, 1, 6, 1723, 1723)
        addProtoStackActions(10.3.0.0, 255.255.0.0, 2, 0, 6, 8080, 80)
        addProtoStackActions(0.0.0.0, 0.0.0.0, 1, 0, 1, 0, 0))"));
    // One text for each of the three functions. "8080" hits the remote management entry alone and
    // leaves the other protocol stack actions accepted.
    refused = {"Dmz", "Udp", "8080"};
    EXPECT_THAT(results(), ElementsAre(1, 1, 1));
}

// However the router came by the address: a page, a changed LAN, loaded settings or a new link.
TEST_F(Rules, NothingLeadsTheWanToTheRouterItself) {
    wanSide().connType = CONNTYPE_MULTIPLE_PPPOE;
    pppoeRow(0).ipAddr = {10, 1, 2, 9};
    pppoeRow(1).ipAddr = {10, 7, 0, 3};
    // Half of the usual LAN: its hosts end at 126 and its broadcast address is 192.168.0.127. This
    // makes 127 one of the router's own addresses and 129 a stranger.
    lanSide().ipMask = {255, 255, 255, 128};
    // Aims the ways of forwarding at one host: DMZ, protocol-based NAT, a plain virtual server,
    // and one on port 1723 that goes through gateway 0. It returns what the console said. A rule
    // that is left out is no failure, so the results stay 0.
    const auto forwardTo = [&](Ipv4 host) {
        record.dmzCfgParam[0] = {.enable = 1, .dmzIp = host};
        record.pbnatCfgParam[0][0] = {.protocol = 6, .enabled = 1, .IntIp = host};
        ServerpCfgParam& web = serverRow(0);
        web.ip = host;
        web.wanPortStart = web.wanPortFinish = web.portStart = 80;
        ServerpCfgParam& vpn = serverRow(1);
        vpn.ip = host;
        vpn.wanPortStart = vpn.wanPortFinish = vpn.portStart = 1723;
        record.algCfgParam[0].localIp[0] = host;  // As a gateway that was switched on before.
        take();
        return outputOf([] {
            EXPECT_EQ(serverp_tableDriverAccess(0), 0);
            EXPECT_EQ(dmz_tableDriverAccess(0), 0);
            pbnat_ipup(0, wanAddress(0));
            pbnat_ipdown(0);
        });
    };

    // What the console says of each rule that is left out for `why`.
    const auto leftOut = [](Ipv4 host, const char* why) {
        Lines lines;
        for (const char* rule : {"virtual server of WAN port 80", "virtual server of WAN port 1723",
                                 "DMZ host", "protocol-based NAT of IP protocol 6"}) {
            lines.push_back(
                format("[Kestrin: board] %s: %s %s, not forwarded", rule, host.str().c_str(), why));
        }
        return lines;
    };

    // The router's own addresses, and those that are no single host, which its sockets take in.
    for (const Ipv4 router :
         {lanSide().ipAddr, Ipv4{192, 168, 0, 0}, Ipv4{192, 168, 0, 127}, wanAddress(0),
          wanAddress(1), Ipv4{0, 1, 2, 3}, Ipv4{127, 0, 0, 1}, Ipv4{224, 0, 0, 1},
          Ipv4{239, 255, 255, 250}, Ipv4{240, 0, 0, 1}, Ipv4{255, 255, 255, 255}}) {
        SCOPED_TRACE(router.str());
        EXPECT_EQ(linesOf(forwardTo(router)), leftOut(router, "is the router itself"));
        // The pattern has no "add" in front: nothing was installed so far, so not even a removal
        // may appear.
        EXPECT_THAT(take(), Not(Contains(testing::ContainsRegex("Dmz|ProtocolBased|NaptServer"))));
        EXPECT_EQ(record.algCfgParam[0].localIp[0], Ipv4{});
        EXPECT_EQ(record.serverpCfgParam[0][0].enable, 1);  // The owner's rule is kept.
    }

    // The next host up, on the far side of the broadcast address, is beyond the LAN, and so is a
    // host behind a static route that has no gateway on the LAN: the switch would send their
    // traffic back out to the WAN.
    RoutingCfgParam& route = record.routingCfgParam[1];
    route = {
        .route = {10, 8, 0, 0}, .mask = {255, 255, 0, 0}, .gateway = {10, 9, 9, 9}, .interface = 1};
    for (const Ipv4 stranger : {Ipv4{192, 168, 0, 129}, Ipv4{10, 8, 0, 5}, Ipv4{10, 1, 2, 3}}) {
        SCOPED_TRACE(stranger.str());
        EXPECT_EQ(linesOf(forwardTo(stranger)),
                  leftOut(stranger, "is not reached through the LAN"));
        EXPECT_THAT(take(), Not(Contains(testing::ContainsRegex("add(Dmz|Protocol|NaptServer)"))));
        EXPECT_EQ(record.algCfgParam[0].localIp[0], Ipv4{});
    }

    // A PC of the LAN is one, and so is a host that a static route reaches through a gateway on it.
    route.gateway = {192, 168, 0, 9};
    for (const Ipv4 pc : {Ipv4{192, 168, 0, 100}, Ipv4{10, 8, 0, 5}}) {
        SCOPED_TRACE(pc.str());
        EXPECT_EQ(forwardTo(pc), "");
        const std::string host = pc.str();
        // A superset, because `forwardTo` ends with `pbnat_ipdown` and so leaves more lines than
        // these three.
        EXPECT_THAT(
            take(),
            testing::IsSupersetOf(
                {format("addNaptServerPortMapping(0, 1, 10.1.2.9, 80, %s, 80)", host.c_str()),
                 format("addDmzHost(0, 10.1.2.9, %s)", host.c_str()),
                 format("addProtocolBasedNAT(6, 10.1.2.9, %s)", host.c_str())}));
        EXPECT_EQ(record.algCfgParam[0].localIp[0], pc);
    }
}

// Bits 3 and 4 of 0x18 are gateways 3 and 4. Gateway 3 stays on in the mask but loses its server.
// Gateway 5 is off, so its address is passed on unchecked and without a message.
TEST_F(Rules, AGatewayIsGivenNoServerThatIsTheRouterItself) {
    AlgCfgParam& alg = record.algCfgParam[0];
    alg.algList = 0x18;  // FTP and H.323.
    alg.localIp[3] = hostMask;
    alg.localIp[4] = server;
    alg.localIp[5] = lanSide().ipAddr;  // Its gateway is off.
    EXPECT_EQ(outputOf([] { alg_apply(0); }),
              "[Kestrin: board] server of gateway 3: 255.255.255.255 is the router itself, not "
              "forwarded\n");
    EXPECT_THAT(take(), ElementsAre("setAlgStatus(0, 0x18, {4=192.168.0.5 5=192.168.0.1})"));
    EXPECT_EQ(alg.localIp[3], hostMask);  // The owner's setting is kept.
}

// Interface 2 comes out as eth0 and 1 as eth1, and 0 means that the row is off. Unlike in the
// firewall list, a refusal does not end the work: row 4 is still installed.
TEST_F(Rules, ARefusedStaticRouteIsSwitchedOff) {
    auto& rows = record.routingCfgParam;
    rows[0] = {{10, 1, 0, 0}, {255, 255, 0, 0}, {203, 0, 113, 1}, 2};
    rows[4] = {{10, 2, 0, 0}, {255, 255, 0, 0}, server, 1};
    refused = {"eth0"};
    routing_init();
    EXPECT_THAT(take(), ElementsAre(HasSubstr("eth0"),
                                    "addRoute(10.2.0.0, 255.255.0.0, eth1, 192.168.0.5)"));
    EXPECT_EQ(rows[0].interface, 0);
    EXPECT_EQ(rows[4].interface, 1);
}

// Row 6 sets a priority by service port and row 9 by switch port. Both are filled in before the
// first `qos_init`, which must ignore them while the switches are off.
TEST_F(Rules, PrioritiesByServiceAndByPort) {
    auto& rows = record.qosCfgParam;
    rows[6].un.policy_based = {5060, 1};
    rows[9].un.port_based = {.isHigh = 1, .inRL = 3, .outRL = 4};
    qos_init();
    const Lines switchedOff = take();
    EXPECT_THAT(switchedOff, testing::SizeIs(6 * 4));
    EXPECT_THAT(switchedOff, Contains("setFlowControl(1, 1)"));

    // The bit is added with `|=` so that the rest of `qosType` stays. Rows 0 and 8 carry the
    // switches for the two kinds.
    rows[0].qosType |= qosSwitchedOn;
    rows[8].qosType |= qosSwitchedOn;
    qos_init();
    const Lines lines = take();
    EXPECT_THAT(lines, Contains(HasSubstr("protocol 2")).Times(6 * 4));
    EXPECT_THAT(lines, Contains(HasSubstr("protocol 3")).Times(4));
    // Row 9 comes out as switch port 1, with its limit of 3 inwards and 4 outwards and with flow
    // control off. Port 5 has no priority and keeps flow control on. The service rules name the
    // port on either side of the traffic, as the two samples show.
    EXPECT_THAT(lines, testing::IsSupersetOf(linesOf(R"(
        addPolicyBasedQoS(eth0, protocol 3 ports 5060-5060 and 0-0, 1)
        addPolicyBasedQoS(eth1, protocol 2 ports 0-0 and 80-80, 0)
        setFlowControl(1, 0)
        setPortPriorityQueue(1, 1)
        setEthernetPortBandwidthControl(1, 1, 3)
        setEthernetPortBandwidthControl(1, 0, 4)
        setFlowControl(5, 1))")));
}

TEST_F(Rules, RateLimitsDoNotWrap) {
    RateLimitCfgParam& limits = record.rateLimitCfgParam;
    limits.enable = 1;
    // The group number is 1000 plus the index. Rates become bytes per second: 512 kbit/s is 512000
    // / 8 = 64000, and 5000 Mbit/s is 625000000. In bits the latter would be 5000000000, more than
    // 32 bits hold.
    limits.entry[3] = {.enable = 1,
                       .ip = server,
                       .ipMask = hostMask,
                       .s_port = 20,
                       .e_port = 21,
                       .rate = 512,
                       .maxRate = 5000,
                       .maxRateUnit = 1,
                       .isDropLog = 1,
                       .isSrcIp = 1};
    // 100000 Mbit/s is 12500000000 bytes per second, too large for 32 bits even after the
    // division, so it is capped at 4294967295.
    limits.entry[9] = {.enable = 1, .protoType = 3, .rate = 100000, .rateUnit = 1};
    rateLimit_init();
    EXPECT_EQ(take(), linesOf(R"(
        addRateLimitGroup(1003, eth1, 64000, 625000000, 0)
        addRateLimitRule(drop-and-log tcp 192.168.0.5/255.255.255.255 to 0.0.0.0/0.0.0.0 ports 20-21 to 0-65535, 1003))"));
    EXPECT_EQ(limits.entry[0].ipMask, hostMask);

    // `rateLimit_init` sent nothing for this entry, so it is tried directly. The group is made,
    // but no rule follows for protocol type 3, and the result is 1.
    EXPECT_EQ(asp_addRateLimitRule(limits.entry[9], 9), 1);
    EXPECT_THAT(take(), ElementsAre("addRateLimitGroup(1009, eth0, 4294967295, 0, 0)"));
}

TEST_F(Rules, RatiosShareTheUplink) {
    RatioQosCfgParam& ratios = record.ratioQosCfgParam;
    ratios.enable = 1;
    // Expected as 4294967295, the largest 32-bit value: the rate is capped and does not wrap. The
    // bandwidth is set to 0 first.
    ratios.upInfo.maxRate = 5000;
    // `isHigh` selects the unlimited queue, and entry 9 without it gets the limited one. Its
    // protocol type 9 is installed as plain IP, without ports.
    ratios.entry[0] = {.enable = 1,
                       .ip = server,
                       .ipMask = hostMask,
                       .protoType = 1,
                       .s_port = 53,
                       .e_port = 54,
                       .isHigh = 1,
                       .ratio = 30};
    ratios.entry[9] = {.enable = 1, .protoType = 9, .ratio = 5};
    ratioQos_init();
    EXPECT_EQ(take(), linesOf(R"(
        setUpstreamBandwidth(eth0, 0)
        setUpstreamBandwidth(eth0, 4294967295)
        addFlowToUnlimitedQueue(eth1, drop udp 0.0.0.0/0.0.0.0 to 192.168.0.5/255.255.255.255 ports 0-65535 to 53-54, 30, 0)
        addFlowToLimitedQueue(eth1, drop ip 0.0.0.0/0.0.0.0 to 0.0.0.0/0.0.0.0, 5, 0))"));
    rearrange_Ratio_Qos(true);
    EXPECT_THAT(take(), ElementsAre("setUpstreamBandwidth(eth0, 0)"));
}

}  // namespace
}  // namespace qm7
