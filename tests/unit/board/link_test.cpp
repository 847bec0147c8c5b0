// Each connection type from set-up through link-up to link-down, and the hooks' arguments.
#include "board/link_hooks.h"

#include "base/pid_file.h"
#include "board/firewall.h"
#include "board/link_events.h"
#include "board/wan_setup.h"
#include "board_fixture.h"

namespace qm7 {
namespace {

using Words = std::vector<std::string_view>;

// Plays the part of pppd and of the DHCP client: pppdWords makes the arguments of a pppd hook,
// lease() sets the environment of a DHCP event, and the board answers with switch commands and
// programs. For a connection type, setUp(), up() and down() run in that order on one record,
// because a stage reads what the one before left there. Most traces are compared whole, so the
// order of the steps counts as much as their content. The later tests cover events that overlap,
// are malformed, or follow a link that never went down.
Words pppdWords(std::string_view hook, std::string_view last, std::string_view local = "10.1.2.9") {
    // Counted from 0, word 1 is the interface, 4 the session id, 5 the local address, 6 the
    // gateway, 7 the peer's MAC and 8 the first DNS server. The last word has two meanings: the
    // modem reads a second DNS server there, PPPoE the row of the session. The list holds views,
    // so the caller's text must outlive it.
    return {hook,       "ppp0", "tty", "0", "77", local, "10.9.9.9", "00:0a:0b:0c:0d:0e",
            "10.0.0.1", last};
}

// The helpers cut away the steps that the types share, so that a test can spell out what is
// special to its own. They work on the trace since the last take, which makes each stage stand
// alone.
class Link : public OnBoard {
protected:
    // The environment belongs to the process, so a lease left in it would reach later tests.
    ~Link() override {
        for (const char* name : {"ip", "router", "subnet", "dns"}) unsetenv(name);
    }

    // What the type adds to the steps that every type has.
    Lines setUp(ConnType type) {
        wanSide().connType = type;
        wanlan_setup();
        Lines lines = takeUntil("multicastSetUpStream");
        // Drops the shared beginning up to and including the first enableNaptAutoAdd(0). A second
        // one, as the modem and PPPoE have, belongs to the type and stays.
        lines.erase(lines.begin(), std::ranges::find(lines, "enableNaptAutoAdd(0)") + 1);
        return lines;
    }
    // Up to the owner's tables, which start with the gateways or the firewall.
    Lines up(std::string_view last = "0", std::string_view end = "setAlgStatus") {
        ipupdown(pppdWords("/etc/ppp/ip-up", last));
        Lines lines = takeUntil(end);
        // at() throws on an empty trace, where an index would read past its end. The line checked
        // here is the same for the types, so it is left out of the result.
        EXPECT_EQ(lines.at(0), "+ /bin/priority CSQ &");
        return {lines.begin() + 1, lines.end()};
    }
    Lines down(std::string_view last = "0") {
        ipupdown(pppdWords("/etc/ppp/ip-down", last));
        return take();
    }
    void lease(const char* subnet = "255.255.255.0", const char* dns = "10.0.0.1") {
        setenv("ip", "10.5.0.7", 1);
        // Two routers are offered on purpose: the default route must take the first, 10.5.0.1.
        setenv("router", "10.5.0.1 10.5.0.2", 1);
        setenv("subnet", subnet, 1);
        setenv("dns", dns, 1);
        dhcpcIPBound();
    }
    void giveBlock(PppoeCfgParam& session) {
        session.unnumberedIpAddr = {10, 7, 0, 9};
        session.unnumberedIpMask = {255, 255, 255, 248};
    }
};

TEST_F(Link, BothSidesAreSetUpWhateverTheType) {
    // A type that matches none of the known ones, so that just the shared steps are left in the
    // trace.
    wanSide().connType = ConnType{99};
    wanlan_setup();
    // The LAN port carries the board's MAC and the WAN port the next one. The last byte is ff, so
    // adding one carries: 02:11:22:33:44:ff becomes 02:11:22:33:45:00.
    EXPECT_EQ(take(), linesOf(R"(
        beginInterfaceSetup(eth0)
        setUpVlan(eth0, 8, 0x90, 02:11:22:33:45:00)
        cfgCounter(1, 0x90)
        setUpVlan(eth1, 9, 0x4f, 02:11:22:33:44:ff)
        cfgCounter(2, 0x4f)
        beginAddressChange(eth1, 1)
        setIntfAddress(eth1, 192.168.0.1, 255.255.255.0)
        commitLanAddress(eth1)
        enableNaptAutoAdd(0)
        multicastSetUpStream(eth0, 0)
        EnablIpMulticast(1))"));
    // One byte to a line, in decimal: 0x11 is 17 and 0xff is 255.
    EXPECT_EQ(contentOf("/var/bdinfo_mac.txt"), "2\n17\n34\n51\n68\n255\n");
}

TEST_F(Link, OnlyTheDhcpClientClonesAMacAndTheVendorPartNeverChanges) {
    // With the lower three bytes all ff, the next MAC wraps to 00:11:22:00:00:00; a carry into the
    // vendor part would give 00:11:23.
    setBoardMac({{0x00, 0x11, 0x22, 0xFF, 0xFF, 0xFF}});
    record.dhcpcCfgParam.cmacValid = 1;
    record.dhcpcCfgParam.cloneMac = {{2, 2, 2, 2, 2, 2}};
    wanSide().connType = CONNTYPE_DHCPC;
    wanlan_setup();
    EXPECT_THAT(take("setUpVlan(eth0"), ElementsAre(HasSubstr("02:02:02:02:02:02")));
    // This call selects 3G, and the cloned MAC is ignored from then on although cmacValid is still
    // 1.
    wanlan_init();
    EXPECT_THAT(take("setUpVlan(eth0"), ElementsAre(HasSubstr("00:11:22:00:00:00")));
    EXPECT_EQ(wanType(), CONNTYPE_3G);
}

TEST_F(Link, Modem) {
    EXPECT_EQ(setUp(CONNTYPE_3G), linesOf(R"(
        beginInterfaceSetup(ppp0)
        setMtu(1500)
        addNetworkIntf(eth0)
        specifyNetworkIntfLinkLayerType(eth0, 1, 8)
        enableNaptAutoAdd(0)
        addExtNetworkInterface(eth0))"));

    // Row 2 with the rows before it left alone, so the table must be walked past entries that are
    // off. The rule is put in with the address that the link brings, not with one from the record.
    record.pbnatCfgParam[0][2] = {.protocol = 47, .enabled = 1, .IntIp = {192, 168, 0, 5}};
    record.dosCfgParam[0].enable = 1;
    record.dosCfgParam[0].enableItem = 0x30;
    EXPECT_EQ(up("10.0.0.2", "flushAclRule"), linesOf(R"(
        + gpio 1 1 10 0
        + gpio 1 1 2 2
        + ifconfig eth0 10.1.2.9
        + route del default
        + ifconfig eth0 netmask 255.255.255.248
        addIpIntf(eth0, 10.1.2.9, 255.255.255.248)
        + arp -i eth0 -s 10.1.2.10 02:11:22:33:44:00
        + arp -i eth0 -s 10.1.2.11 02:11:22:33:44:00
        + arp -i eth0 -s 10.1.2.12 02:11:22:33:44:00
        + arp -i eth0 -s 10.1.2.13 02:11:22:33:44:00
        + arp -i eth0 -s 10.1.2.14 02:11:22:33:44:00
        + route add default gw 10.1.2.10 eth0
        addRoute(0.0.0.0, 0.0.0.0, eth0, 10.1.2.10)
        addArp(10.1.2.10, 02:11:22:33:44:01, eth0, 7)
        addNaptMapping(10.1.2.9)
        setAlgStatus(0, 0xffffffef, {})
        setAlgStatus(0, 0xffffffef, {})
        setUdpSizeThreshValue(0, 65535)
        setWanStatus(0, 1)
        setDosStatus(0, 0x30)
        addProtocolBasedNAT(47, 10.1.2.9, 192.168.0.5))"));
    EXPECT_EQ(contentOf("/var/tmp/ip.txt"), "10.9.9.9\n10.0.0.1\n10.0.0.2\n");
    EXPECT_EQ(contentOf("/var/resolv.conf"), "nameserver 10.0.0.1\nnameserver 10.0.0.2\n");
    EXPECT_THAT(contentOf("/var/3gup.txt"),
                testing::AllOf(testing::StartsWith("board_ipUpEventTableDriverAccess ...\n"
                                                   "connType: 3G\n"
                                                   "ifCfgParam[0].ipAddr: 10.1.2.9\n"),
                               testing::EndsWith("02:11:22:33:44:00\n3g ip-up success!\n")));
    EXPECT_EQ(wanSide().dnsSecondaryAddr, Ipv4(10, 0, 0, 2));

    EXPECT_EQ(down(), linesOf(R"(
        + rm /var/tmp/cardinfo
        + gpio 1 1 10 8
        setWanStatus(0, 0)
        delNaptMapping(10.1.2.9)
        delIpIntf(ppp0, 10.1.2.9, 255.255.255.255)
        delProtocolBasedNAT(47, 10.1.2.9, 192.168.0.5))"));
    // The OR of the addresses is zero only if each of them is, so one check covers all three.
    EXPECT_TRUE((wanSide().ipAddr | wanSide().gwAddr | wanSide().dnsSecondaryAddr).isZero());
    // The log still names the old gateway, so it is written before the record is cleared.
    EXPECT_THAT(contentOf("/var/unkowndown.txt"), HasSubstr("gwAddr: 10.9.9.9\n"));
}

// Also shows that the board's MAC is found without its file.
TEST_F(Link, ModemSegmentAtItsEdges) {
    for (const auto& [address, gateway] :
         {std::pair{"10.1.2.16", "10.1.2.17"}, {"10.1.2.7", "10.1.2.1"}}) {
        // The ARP entries are counted for one address at a time, so those of the round before must
        // go.
        fake::programs.lines.clear();
        ipupdown(pppdWords("ip-up", "", address));
        // Six entries and not five: the router's own address takes none of the six host places
        // here.
        EXPECT_THAT(fake::programs.lines, Contains(testing::StartsWith("arp")).Times(6));
        EXPECT_THAT(take("addArp"),
                    ElementsAre(format("addArp(%s, 02:11:22:33:44:01, eth0, 7)", gateway)));
        // An empty last word means that there is no second server, and no line is written for it.
        EXPECT_EQ(contentOf("/var/resolv.conf"), "nameserver 10.0.0.1\n");
    }
}

TEST_F(Link, LinkUpStartsTheServicesButLeavesAHandSetClockRunning) {
    // Must live through the link-up, which finds the scheduler by its pid file and signals it
    // instead of starting another.
    const Daemon scheduler(ruletimerPidFile);
    // Marks the clock as set by hand; the link-up must then not run date.
    record.timeCfgParam.time_type = 1;
    record.ddnsCfgParam.enable = 1;
    ipupdown(pppdWords("ip-up", "10.0.0.2"));
    EXPECT_THAT(fake::programs.lines, Not(Contains(testing::StartsWith("date"))));
    EXPECT_THAT(scheduler.signals(), ElementsAre(SIGUSR1));
    // The filter keeps the services and leaves out tools such as route and arp. For the modem,
    // upnpd is given ppp0 as its outer side, where a DHCP link gives it eth0.
    EXPECT_EQ(take("+ /bin/"), linesOf(R"(
        + /bin/priority CSQ &
        + /bin/dnrd -b -s 10.0.0.1 -s 10.0.0.2 &
        + /bin/udhcpd &
        + /bin/ez-ipupdate -d -c /var/ddns.conf &
        + /bin/upnpd ppp0 eth1 &)"));
}

TEST_F(Link, Static) {
    wanSide().ipAddr = {10, 5, 0, 7};
    wanSide().ipMask = {255, 255, 0, 0};
    wanSide().gwAddr = wanSide().dnsPrimaryAddr = {10, 5, 0, 1};
    // The address is known beforehand, so set-up already does what other types leave to the
    // link-up. The second DNS server is not set and reaches dnrd as 0.0.0.0.
    EXPECT_EQ(setUp(CONNTYPE_STATIC), linesOf(R"(
        setMtu(1500)
        beginAddressChange(eth0, 1)
        setIntfAddress(eth0, 10.5.0.7, 255.255.0.0)
        setWanGateway(10.5.0.1, 255.255.0.0)
        commitWanAddress(10.5.0.7)
        + /bin/dnrd -b -s 10.5.0.1 -s 0.0.0.0 &)"));
    EXPECT_THAT(up(), IsEmpty());
    EXPECT_THAT(down(), IsEmpty());
    EXPECT_EQ(board_getExternalIp(0), Ipv4(10, 5, 0, 7));
}

TEST_F(Link, DhcpClient) {
    EXPECT_EQ(setUp(CONNTYPE_DHCPC), linesOf(R"(
        setMtu(1500)
        beginAddressChange(eth0, 1)
        addExtNetworkInterface(eth0)
        + /bin/udhcpc &)"));
    // Three servers are offered and the first two are kept.
    lease("255.255.255.0", "10.0.0.1 10.0.0.2 10.0.0.3");
    // A new lease first takes out the old one. There was none yet, so the four removals carry zero
    // addresses.
    EXPECT_EQ(takeUntil("setAlgStatus"), linesOf(R"(
        setWanStatus(0, 0)
        delNaptMapping(0.0.0.0)
        delRoute(0.0.0.0, 0.0.0.0)
        delIpIntf(eth0, 0.0.0.0, 0.0.0.0)
        addIpIntf(eth0, 10.5.0.7, 255.255.255.0)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 10.5.0.1)
        addNaptMapping(10.5.0.7))"));
    EXPECT_EQ(contentOf("/var/resolv.conf"), "nameserver 10.0.0.1\nnameserver 10.0.0.2\n\n");

    // A lease without DNS servers must also clear the second server that the lease before it
    // brought.
    lease("255.255.255.0", "");
    EXPECT_THAT(take("upnpd"), ElementsAre("+ /bin/upnpd eth0 eth1 &"));
    EXPECT_EQ(contentOf("/var/resolv.conf"), "\n");
    EXPECT_TRUE(wanSide().dnsSecondaryAddr.isZero());

    // The refused removal is logged with its result, but the steps after it still run: the address
    // leaves the interface and the record.
    refused = {"delRoute"};
    dhcpcDeconfig();
    EXPECT_THAT(take(), Contains("delIpIntf(eth0, 10.5.0.7, 255.255.255.0)"));
    EXPECT_THAT(contentOf("/var/dhcpdown.txt"),
                testing::EndsWith("rtl8651_delRoute(default): ret -1\n"));
    EXPECT_TRUE(wanSide().ipAddr.isZero());
}

TEST_F(Link, Pppoe) {
    PppoeCfgParam& session = pppoeRow(0);
    session.silentTimeout = 300;
    // Left over from an earlier hang-up. It must not outlast the new dial, or the first link-down
    // below would not start pppd again.
    session.manualHangup = 1;
    EXPECT_EQ(setUp(CONNTYPE_PPPOE), linesOf(R"(
        addNetworkIntf(eth0)
        enableNaptAutoAdd(0)
        specifyNetworkIntfLinkLayerType(eth0, 2, 8)
        addPppoeSession(0, 8)
        addExtNetworkInterface(eth0)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        + /bin/pppd 0 &)"));
    // 77 and the peer's MAC come from the hook's words, 300 from silentTimeout. The MTU of 1492 is
    // Ethernet's 1500 less the 8 bytes that PPPoE adds.
    EXPECT_EQ(up(), linesOf(R"(
        flushDemandRoute(0)
        setPppoeSessionProperty(0, 77, 00:0a:0b:0c:0d:0e, 4)
        addIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        bindPppoeSession(10.1.2.9, 0)
        addNaptMapping(10.1.2.9)
        setPppoeSessionHangUp(0, 1, 300)
        setNetMtu(eth0, 1492))"));
    EXPECT_EQ(session.dialState, DIALSTATE_CONNECTED);
    // In the log the bytes of the MAC lose their leading zeros, so 0a is written as a.
    EXPECT_THAT(contentOf("/var/pppoeup.txt"),
                HasSubstr("connType: pppoe\nservermac:0:a:b:c:d:e\n"));
    EXPECT_EQ(down(), linesOf(R"(
        setWanStatus(0, 0)
        delNaptMapping(10.1.2.9)
        resetPppoeSessionProperty(0)
        delIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        setPppoeSessionHangUp(0, 0, 0)
        + /bin/pppd 0 &)"));
    EXPECT_EQ(session.dialState, DIALSTATE_CONNECTING);

    // Set after the redial, this stands for a user's hang-up: the link-down now starts no pppd and
    // ends disconnected.
    session.manualHangup = 1;
    EXPECT_THAT(down(), Not(Contains(HasSubstr("pppd"))));
    EXPECT_EQ(session.dialState, DIALSTATE_DISCONNECTED);
}

// pppd writes the peer's MAC with colons, but the bytes are found by place alone.
TEST_F(Link, PppoePeerMacIsReadByPlace) {
    wanSide().connType = CONNTYPE_PPPOE;
    // Two digits are read at each third character, whatever stands between them, in either case.
    // Text after the 17th character is ignored; a shorter text or a wrong digit, as in xe, makes
    // the whole MAC zero and not just one byte.
    for (const auto& [written, stored] : {std::pair{"00.0A.0b-0c_0d 0e", "00:0a:0b:0c:0d:0e"},
                                          {"00:0a:0b:0c:0d:0e:ff", "00:0a:0b:0c:0d:0e"},
                                          {"00:0a:0b:0c:0d:0", "00:00:00:00:00:00"},
                                          {"00:0a:0b:0c:0d:xe", "00:00:00:00:00:00"},
                                          {"0:a:b:c:d:e", "00:00:00:00:00:00"},
                                          {"", "00:00:00:00:00:00"}}) {
        SCOPED_TRACE(written);
        Words words = pppdWords("/etc/ppp/ip-up", "0");
        words[7] = written;
        ipupdown(words);
        EXPECT_THAT(take("setPppoeSessionProperty"),
                    ElementsAre(format("setPppoeSessionProperty(0, 77, %s, 4)", stored)));
        // An unreadable MAC does not stop the link: the session still counts as connected.
        EXPECT_EQ(pppoeRow(0).dialState, DIALSTATE_CONNECTED);
    }
}

TEST_F(Link, UnnumberedPppoe) {
    giveBlock(pppoeRow(0));
    EXPECT_EQ(setUp(CONNTYPE_UNNUMBERED_PPPOE), linesOf(R"(
        addNetworkIntf(eth0)
        enableNaptAutoAdd(0)
        specifyNetworkIntfLinkLayerType(eth0, 2, 8)
        addPppoeSession(0, 8)
        addExtNetworkInterface(eth0)
        addIpUnnumbered(eth0, eth1, 255.255.255.248)
        addIpIntf(eth1, 10.7.0.9, 255.255.255.248)
        + /bin/ifconfig eth1:1 10.7.0.9 netmask 255.255.255.248 &
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        + /bin/pppd 0 &)"));
    EXPECT_EQ(up(), linesOf(R"(
        setPppoeSessionProperty(0, 77, 00:0a:0b:0c:0d:0e, 4)
        delIpIntf(eth1, 10.7.0.9, 255.255.255.248)
        addIpIntf(eth1, 10.1.2.9, 255.255.255.248)
        + /bin/ifconfig eth1:1 0.0.0.0 &
        setLanSideExternalIpInterface(eth1, 10.1.2.9, 255.255.255.248, 1)
        bindPppoeSession(10.1.2.9, 0)
        addNaptMapping(10.1.2.9)
        addPolicyRoute(kind 0x14 0.0.0.0-255.255.255.255 ports 0-0 via 10.1.2.9)
        setPppoeMtu(0, 1492))"));
    EXPECT_EQ(down(), linesOf(R"(
        setWanStatus(0, 0)
        delNaptMapping(10.1.2.9)
        resetPppoeSessionProperty(0)
        setLanSideExternalIpInterface(eth1, 10.1.2.9, 255.255.255.248, 0)
        delRoute(10.1.2.9, 255.255.255.255)
        flushPolicyRoute(10.1.2.9)
        + /bin/ifconfig eth1:1 10.7.0.9 netmask 255.255.255.248 &
        setPppoeSessionHangUp(0, 0, 0)
        + /bin/pppd 0 &)"));
}

TEST_F(Link, ARefusedPolicyRouteCutsTheUnnumberedListsShort) {
    setUp(CONNTYPE_UNNUMBERED_PPPOE);
    // Matches both addPolicyRoute and flushPolicyRoute, so the link-up and the link-down each meet
    // a refusal.
    refused = {"PolicyRoute"};
    const Lines lines = up("0", "flushAclRule");
    // The steps behind the refused one are skipped and the session is not marked as connected, yet
    // the steps shared by the types, such as setWanStatus, still follow.
    EXPECT_THAT(lines, Not(Contains(HasSubstr("setPppoeMtu"))));
    EXPECT_THAT(lines, Contains("setWanStatus(0, 1)"));
    EXPECT_NE(pppoeRow(0).dialState, DIALSTATE_CONNECTED);

    // Called directly because the hook's entry point does not show the result. The list ends at
    // the refused flush, so neither the alias nor the dialer comes back.
    EXPECT_EQ(board_ipDownEventTableDriverAccess(), 1);
    EXPECT_EQ(take().back(), "flushPolicyRoute(10.1.2.9)");
}

TEST_F(Link, MultiplePppoe) {
    PppoeCfgParam& second = pppoeRow(1);
    second.silentTimeout = 60;
    second.destnetType = {DestnetType::AddressRange, DestnetType::Domain, DestnetType::UdpPorts};
    second.destnet[0] = "10.8.0.9-10.8.0.1";
    second.destnet[2] = "5060";
    // Both sessions are made known to the switch, but just session 0 is dialled and becomes the
    // default.
    EXPECT_EQ(setUp(CONNTYPE_MULTIPLE_PPPOE), linesOf(R"(
        addNetworkIntf(eth0)
        enableNaptAutoAdd(0)
        specifyNetworkIntfLinkLayerType(eth0, 2, 8)
        addPppoeSession(0, 8)
        setPppoeDefaultDialSessionId(0)
        addPppoeSession(1, 8)
        addExtNetworkInterface(eth0)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        + /bin/pppd 0 &)"));
    EXPECT_EQ(up("1"), linesOf(R"(
        pppoeSessionUp(id 77 10.1.2.9/255.255.255.255 gateway 10.9.9.9 server 00:0a:0b:0c:0d:0e default 0 lan 0, 1, 4)
        addRoute(10.1.2.9, 255.255.255.255, eth0, 0.0.0.1)
        addNaptMappingExt(10.1.2.9)
        addPolicyRoute(kind 0x14 10.9.9.9-10.9.9.9 ports 0-0 via 10.1.2.9)
        addPolicyRoute(kind 0x14 10.8.0.1-10.8.0.9 ports 0-0 via 10.1.2.9)
        addPolicyRoute(kind 0x44 0.0.0.0-0.0.0.0 ports 5060-5060 via 10.1.2.9)
        flushDemandRoute(1)
        setSecondSessionHangUp(1, 60)
        setPppoeMtu(1, 1492))"));
    // The second session leaves the name server alone; the link-up of session 0 at the end starts
    // it.
    EXPECT_THAT(fake::programs.lines, Not(Contains(HasSubstr("dnrd"))));
    // The log's name carries the row, and its lines show that the row and the number of the
    // interface are separate things.
    EXPECT_THAT(contentOf("/var/pppoeup1.txt"), HasSubstr("pppObjId: 1\npppx: 0\n"));
    EXPECT_EQ(board_getExternalIp(1), Ipv4(10, 1, 2, 9));
    // Each session has an address of its own, and session 0 has not come up yet.
    EXPECT_EQ(board_getExternalIp(0), Ipv4{});

    // The second session is not dialled again. Its destinations return as demand routes, so that
    // traffic to them can bring the link back. The flush comes first, or routes from an earlier
    // link-down would pile up.
    EXPECT_EQ(down("1"), linesOf(R"(
        setWanStatus(1, 0)
        pppoeSessionDown(id 0 10.1.2.9/255.255.255.255 gateway 10.9.9.9 server 00:00:00:00:00:00 default 0 lan 0, 1)
        setPppoeSessionHangUp(1, 0, 0)
        flushDemandRoute(1)
        addDemandRoute(kind 0x10 10.8.0.1-10.8.0.9 ports 0-0, 1)
        addDemandRoute(kind 0x40 0.0.0.0-0.0.0.0 ports 5060-5060, 1))"));
    EXPECT_EQ(second.dialState, DIALSTATE_DIAL_ON_DEMAND);

    // The text fits addPolicyRoute as well as addDemandRoute, so session 0 is shown to get
    // neither.
    EXPECT_THAT(up("0"), Not(Contains(HasSubstr("Route(kind"))));
    EXPECT_THAT(fake::programs.lines, Contains(HasSubstr("dnrd")));
}

TEST_F(Link, MultiplePppoeWithABlockOnTheLan) {
    pppoeRow(0).lanType = pppoeRow(1).lanType = 1;
    giveBlock(pppoeRow(1));
    EXPECT_THAT(setUp(CONNTYPE_MULTIPLE_PPPOE),
                Contains("+ /bin/ifconfig eth1:1 10.7.0.9 netmask 255.255.255.248 &"));
    EXPECT_EQ(up("1", "flushAclRule"), linesOf(R"(
        pppoeSessionUp(id 77 10.7.0.9/255.255.255.248 gateway 10.9.9.9 server 00:0a:0b:0c:0d:0e default 0 lan 1, 1, 4)
        addRoute(10.7.0.9, 255.255.255.255, eth0, 0.0.0.1)
        addPolicyRoute(kind 0x54 10.7.0.9-10.7.0.15 ports 0-0 via 10.7.0.9)
        flushDemandRoute(1)
        setPppoeMtu(1, 1492))"));
    // The demand route spans the same addresses as the policy route did.
    EXPECT_THAT(down("1"), Contains("addDemandRoute(kind 0x34 10.7.0.9-10.7.0.15 ports 0-0, 1)"));
}

TEST_F(Link, Pptp) {
    record.pptpCfgParam.silentTimeout = 90;
    EXPECT_EQ(setUp(CONNTYPE_PPTP), linesOf(R"(
        addNetworkIntf(eth0)
        specifyNetworkIntfLinkLayerType(eth0, 5, 8)
        enableNaptAutoAdd(0)
        setIntfAddress(eth0, 192.168.0.100, 255.255.255.0)
        addExtNetworkInterface(eth0)
        + /sbin/ifconfig eth0 192.168.0.100 netmask 255.255.255.0
        addSession(2, 1, eth0, 8)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        setNetMtu(eth0, 1452)
        + /bin/pptp 192.168.0.2 &)"));
    // Here a refusal is logged but does not cut the list short: the idle time is still set and the
    // link counts as connected. In the unnumbered lists a refused policy route ends the work.
    refused = {"addNaptMapping"};
    EXPECT_EQ(up(), linesOf(R"(
        flushDemandRoute(4)
        addIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        setPptpProperty(1, 0, 0, 192.168.0.2)
        bindSession(10.1.2.9, 1)
        addNaptMapping(10.1.2.9)
        setPppoeSessionHangUp(0, 1, 90))"));
    EXPECT_EQ(record.pptpCfgParam.dialState, DIALSTATE_CONNECTED);
    EXPECT_THAT(contentOf("/var/pptpup.txt"),
                HasSubstr("rtl8651_addNaptMapping(10.1.2.9): ret -1\n"));

    // Switches the answer to a link-down from a new dial to waiting for traffic: one demand route
    // covers all addresses, and no pptp is started.
    record.pptpCfgParam.demand = 1;
    EXPECT_EQ(down(), linesOf(R"(
        setWanStatus(0, 0)
        resetPptpProperty(1)
        + /sbin/ifconfig ppp0 down
        delNaptMapping(10.1.2.9)
        delIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        setPppoeSessionHangUp(0, 0, 0)
        setNetMtu(eth0, 1452)
        flushDemandRoute(4)
        addDemandRoute(kind 0x10 0.0.0.0-255.255.255.255 ports 0-0, 4))"));
    EXPECT_EQ(record.pptpCfgParam.dialState, DIALSTATE_DIAL_ON_DEMAND);
}

TEST_F(Link, L2tp) {
    record.l2tpCfgParam.svAddr = {192, 168, 0, 3};
    EXPECT_EQ(setUp(CONNTYPE_L2TP), linesOf(R"(
        addNetworkIntf(eth0)
        specifyNetworkIntfLinkLayerType(eth0, 6, 8)
        setIntfAddress(eth0, 192.168.0.100, 255.255.255.0)
        enableNaptAutoAdd(0)
        addExtNetworkInterface(eth0)
        + /sbin/ifconfig eth0 192.168.0.100 netmask 255.255.255.0
        addSession(3, 1, eth0, 8)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        setNetMtu(eth0, 1452)
        + /bin/l2tpd &)"));
    EXPECT_EQ(up(), linesOf(R"(
        flushDemandRoute(5)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        addIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        setL2tpProperty(1, 0, 0, 192.168.0.3)
        bindSession(10.1.2.9, 1)
        addNaptMapping(10.1.2.9))"));
    // Without a reconnect the link-down starts no dialer. The idle timer is switched off even
    // though the link-up never set one.
    record.l2tpCfgParam.autoReconnect = 0;
    EXPECT_EQ(down(), linesOf(R"(
        setWanStatus(0, 0)
        resetL2tpProperty(1)
        delNaptMapping(10.1.2.9)
        delIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        + /sbin/ifconfig ppp0 down
        setPppoeSessionHangUp(0, 0, 0))"));
    EXPECT_EQ(record.l2tpCfgParam.dialState, DIALSTATE_WAIT_DHCP);
}

TEST_F(Link, L2tpOverALease) {
    // The tunnel needs a leased address first, so set-up starts the DHCP client and leaves the
    // tunnel's interface and session for later.
    EXPECT_THAT(setUp(CONNTYPE_DHCP_L2TP), ElementsAre("enableNaptAutoAdd(0)", "+ /bin/udhcpc &"));
    // No lease has been held, so there is nothing to remove and the switch must not be bothered.
    dhcpcDeconfig();
    EXPECT_THAT(take(), IsEmpty());
    // A lease without a subnet mask cannot carry the tunnel: the client is started again and l2tpd
    // is not.
    lease("");
    EXPECT_THAT(takeUntil("flushAclRule"), ElementsAre("+ /bin/udhcpc &"));

    lease();
    EXPECT_EQ(takeUntil("flushAclRule"), linesOf(R"(
        addNetworkIntf(eth0)
        specifyNetworkIntfLinkLayerType(eth0, 6, 8)
        setIntfAddress(eth0, 10.5.0.7, 255.255.255.0)
        addExtNetworkInterface(eth0)
        addSession(3, 1, eth0, 8)
        addRoute(0.0.0.0, 0.0.0.0, eth0, 0.0.0.0)
        + /sbin/ifconfig eth0 10.5.0.7 netmask 255.255.255.0
        setNetMtu(eth0, 1452)
        + /bin/l2tpd &)"));
    EXPECT_THAT(up("0", "flushAclRule"), Contains("setL2tpProperty(1, 0, 0, 10.5.0.1)"));
    EXPECT_EQ(record.l2tpCfgParam.dialState, DIALSTATE_CONNECTED);

    // The link-down removes the leased address, the session and the interface as well, since the
    // next lease builds them anew. It therefore restarts the DHCP client and not l2tpd.
    EXPECT_EQ(down(), linesOf(R"(
        setWanStatus(0, 0)
        resetL2tpProperty(1)
        delNaptMapping(10.1.2.9)
        delRoute(0.0.0.0, 0.0.0.0)
        delExtNetworkInterface(eth0)
        delSession(1)
        delIpIntf(eth0, 10.5.0.7, 255.255.255.0)
        delIpIntf(eth0, 10.1.2.9, 255.255.255.255)
        removeNetworkIntfLinkLayerType(eth0)
        delNetworkIntf(eth0)
        + /sbin/ifconfig ppp0 down
        setPppoeSessionHangUp(0, 0, 0)
        + /bin/udhcpc &)"));
    EXPECT_EQ(record.l2tpCfgParam.dialState, DIALSTATE_WAIT_DHCP);
}

// Whether `second`, started in another process in the middle of `first`, waits for it to end.
bool waitsItsTurn(const std::function<void()>& first, const std::function<void()>& second) {
    constexpr char started[] = "/var/second-started";
    removeFile(started);
    std::optional<Forked> other;
    bool waited = false;
    // Runs on each switch command of the first function, which must send at least one, or the
    // second is never started. The first command starts it, at a moment when the first function is
    // still at work; the check on the optional keeps later commands from starting more.
    fake::theSwitch.onCommand = [&](const fake::SwitchCall&) {
        if (other) return 0;
        other.emplace([&] {
            // A flock belongs to the open file, which a fork shares. With the inherited
            // descriptors closed, the child has to open the lock file itself and is held up by the
            // parent like a stranger. The standard streams stay open for its messages.
            closefrom(STDERR_FILENO + 1);  // As a program of its own, it shares no lock.
            // The marker appears with the child's first switch command, which it can reach only
            // once it is past the lock. A successful write returns 0.
            fake::theSwitch.onCommand = [&](auto&) { return !appendToFile(started, "yes"); };
            second();
            return 0;
        });
        // Ends as soon as the child either got through or is seen blocked; an arrow in /proc/locks
        // marks a process that waits for a lock. The second look at the marker tells the two
        // apart.
        waited = eventually([&] {
                     return fileExists(started) ||
                            contains(contentOf("/proc/locks"),
                                     format("-> FLOCK  ADVISORY  WRITE %d ", other->pid()));
                 }) &&
                 !fileExists(started);
        return 0;
    };
    first();
    // The handler refers to local variables, so it must be gone before they are.
    fake::theSwitch.onCommand = nullptr;
    // Waiting must also come to an end: the child exits with 0 and its marker exists once the
    // first function has let go.
    return other->wait() == 0 && waited && fileExists(started);
}

TEST_F(Link, EventsAndFirewallRebuildsTakeTurns) {
    const auto linkUp = [] { ipupdown(pppdWords("/etc/ppp/ip-up", "10.0.0.2")); };
    // Two different hooks, then the two DHCP events, then two firewall rebuilds, so a rebuild is
    // also kept apart from another of its own kind.
    EXPECT_TRUE(waitsItsTurn(linkUp, [] { ipupdown(pppdWords("/etc/ppp/ip-down", "")); }));
    EXPECT_TRUE(waitsItsTurn(dhcpcIPBound, dhcpcDeconfig));
    EXPECT_TRUE(waitsItsTurn(acl_tableDriverAccess, acl_tableDriverAccess));
}

TEST_F(Link, AMalformedEventChangesNothing) {
    // With this type the last word is a session row, so 2 and -1 are out of range; the modem would
    // read a DNS server there.
    wanSide().connType = CONNTYPE_MULTIPLE_PPPOE;
    // The first two lists are too short for their hook, and the third names a row that does not
    // exist.
    std::vector<Words> events = {{"ip-up", "ppp0"}, {"ip-down"}, pppdWords("ip-down", "2")};
    // Each case spoils one word of a good event: an interface without a number, a session id above
    // 16 bits, an address of three parts, a line break or an option hidden behind an address, and
    // a row outside 0 and 1.
    for (const auto& [place, word] : {std::pair{1, "pp"},
                                      {1, "pppX"},
                                      {4, "65536"},
                                      {5, "10.1.2"},
                                      {6, "1\n2"},
                                      {8, "1.1.1.1 -f"},
                                      {9, "2"},
                                      {9, "-1"}}) {
        events.push_back(pppdWords("ip-up", "0"));
        events.back()[place] = word;
    }
    // The whole record is compared byte by byte, so a field stored before a later word is refused
    // would be noticed.
    const RomeCfgParam before = record;
    for (const Words& words : events) {
        SCOPED_TRACE(testing::PrintToString(words));
        EXPECT_THAT(outputOf([&] { ipupdown(words); }), HasSubstr("event ignored"));
        EXPECT_TRUE(sameBytes(record, before));
    }

    // The row can also be wrong in the record itself, past the check of the words. Both table
    // functions then return 1.
    pppoeRow(0).whichPppObjId = 200;
    EXPECT_EQ(board_ipUpEventTableDriverAccess(), 1);
    EXPECT_EQ(board_ipDownEventTableDriverAccess(), 1);
    // Nothing was taken since the start, so this covers the hooks in the loop as well.
    EXPECT_THAT(take(), IsEmpty());
}

// pppd may be killed, and the next link come with another address, with no link-down between; and
// a page may change a rule in the record without telling the switch.
TEST_F(Link, ALinkUpTakesOutWhatTheLastLinkPutInWhateverTheRecordSaysNow) {
    const Ipv4 pc{192, 168, 0, 5};
    ServerpCfgParam& web = record.serverpCfgParam[0][0];
    // Lies on the LAN side through the route below, until a link gives this very address to the
    // router.
    web.ip = {10, 1, 2, 20};
    // A host behind a gateway on the LAN, until a link gives the router its address.
    record.routingCfgParam[1] = {
        .route = {10, 1, 2, 0}, .mask = {255, 255, 255, 0}, .gateway = pc, .interface = 1};
    web.wanPortStart = web.wanPortFinish = 7001;
    web.portStart = 80;
    web.enable = 1;
    // The scheduler adds this one when its window opens on Wednesday.
    ServerpCfgParam& scheduled = record.serverpCfgParam[0][1] = web;
    scheduled.ip = pc;
    scheduled.wanPortStart = scheduled.wanPortFinish = 7002;
    // Limits the rule to day 3. Its window is closed during the test, so port 7002 must appear
    // neither among the added rules nor among the removed ones.
    scheduled.apptime = 1;
    scheduled.start_day = scheduled.end_day = 3;
    record.dmzCfgParam[0] = {.enable = 1, .dmzIp = pc};
    PbnatCfgParam& gre = record.pbnatCfgParam[0][1] = {.protocol = 47, .enabled = 1, .IntIp = pc};
    // Runs a hook and keeps just the lines of the three kinds of inbound rule, additions and
    // removals alike, in their order.
    const auto inboundRules = [&](std::string_view hook, std::string_view address) {
        ipupdown(pppdWords(hook, "0", address));
        Lines lines = take();
        std::erase_if(lines, [](const std::string& line) {
            return !contains(line, "ServerPort") && !contains(line, "DmzHost") &&
                   !contains(line, "ProtocolBased");
        });
        return lines;
    };

    EXPECT_EQ(inboundRules("ip-up", "10.1.2.9"), linesOf(R"(
        addNaptServerPortMapping(0, 1, 10.1.2.9, 7001, 10.1.2.20, 80)
        addDmzHost(0, 10.1.2.9, 192.168.0.5)
        addProtocolBasedNAT(47, 10.1.2.9, 192.168.0.5))"));
    // Switched off in the record alone. The next link-up must still remove the rule, so it has to
    // go by what was put in and not by what the record says.
    gre.enabled = 0;
    // The server is the router itself now, and its old mapping goes too; the closed window's
    // server was never put in.
    EXPECT_EQ(inboundRules("ip-up", "10.1.2.20"), linesOf(R"(
        delNaptServerPortMapping(0, 1, 10.1.2.9, 7001, 10.1.2.20, 80)
        delDmzHost(0, 10.1.2.9)
        delProtocolBasedNAT(47, 10.1.2.9, 192.168.0.5)
        addDmzHost(0, 10.1.2.20, 192.168.0.5))"));
    // Switched on after the link came up: the link put nothing in, and takes nothing out.
    gre.enabled = 1;
    EXPECT_EQ(inboundRules("ip-down", "10.1.2.20"), Lines{});
    refused = {"del"};  // What was taken out since, or never put in, is no longer there.
    // A refused command still leaves its line in the trace, so delDmzHost is expected there. The
    // captured output must not mention it: a failed removal is no error worth a message.
    EXPECT_EQ(outputOf([&] {
                  EXPECT_EQ(inboundRules("ip-up", "10.1.2.9"), linesOf(R"(
                      delDmzHost(0, 10.1.2.20)
                      addNaptServerPortMapping(0, 1, 10.1.2.9, 7001, 10.1.2.20, 80)
                      addDmzHost(0, 10.1.2.9, 192.168.0.5)
                      addProtocolBasedNAT(47, 10.1.2.9, 192.168.0.5))"));
              }).find("del"),
              std::string::npos);
    // Leaving the server out while its address was the router's own must not switch the rule off
    // in the record, or it could not have returned with the third link.
    EXPECT_EQ(web.enable, 1);
}

TEST_F(Link, LinkDownStopsTheParentalControlsOnlyWhenTheyAreInUse) {
    // Holds back SIGTERM and so lives on, which lets the same process serve both halves: no signal
    // while pc_enable is off, one after it is set.
    const Daemon discovery(bvdpdPidFile);
    down();
    EXPECT_THAT(discovery.signals(), IsEmpty());
    record.bvssCfgParam.pc_enable = 1;
    down();
    EXPECT_THAT(discovery.signals(), ElementsAre(SIGTERM));
}

}  // namespace
}  // namespace qm7
