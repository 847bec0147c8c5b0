// The daemons that the router runs, their files, and the kernel's routes.
#include <sys/stat.h>

#include "base/pid_file.h"
#include "board/daemons.h"
#include "board/ddns.h"
#include "board/dhcp_server.h"
#include "board/dns.h"
#include "board/interfaces.h"
#include "board/parental_daemons.h"
#include "board/staged.h"
#include "board/system_log.h"
#include "board/time_service.h"
#include "board/upnp.h"
#include "board_fixture.h"

namespace qm7 {
namespace {

using Services = OnBoard;

// `dhcps_init` has to come before `dhcps_start`, as it fills the copy in RAM. The pool is stored
// as last octets, so 100 to 199 follow the LAN to 10.0.3.
TEST_F(Services, DhcpServerIsConfiguredFromTheTemplate) {
    DhcpsCfgParam& server = record.dhcpsCfgParam;
    lanSide().ipAddr = {10, 0, 3, 1};
    // The name is cut at the line break. Otherwise its second half would become a line of its own
    // in the daemon's configuration.
    server.domain_name = "home\noption x";
    server.manualIp[0] = {10, 0, 3, 10};
    // Has no hardware address. The configuration still lists it with zeros, but the static client
    // file leaves it out.
    server.manualIp[5] = {10, 0, 3, 15};
    server.hardwareAddr[0] = {{0xA, 0xB, 0xC, 0xD, 0xE, 0xF}};
    const Daemon running(udhcpdPidFile);
    dhcps_init();
    dhcps_start();

    EXPECT_EQ(contentOf("/var/udhcpd.conf"),
              "start\t10.0.3.100\nend\t10.0.3.199\nopt dns  10.0.3.1\noption router  10.0.3.1\n"
              "option subnet 255.255.255.0\noption domain home\noption lease 86400\n# end\n"
              "\nmanual 0A:0B:0C:0D:0E:0F  10.0.3.10\n\nmanual 00:00:00:00:00:00  10.0.3.15\n");
    EXPECT_EQ(contentOf("/var/dhcpd_client_static"), "a00030a\n0a0b0c0d\n0e0f0000\n");
    EXPECT_TRUE(running.wasKilled());
    EXPECT_THAT(take(), ElementsAre("+ /bin/udhcpd &"));
}

// Flash written before the pages kept the pool inside the LAN.
TEST_F(Services, AtStartAPoolOutsideTheLanIsFittedIntoIt) {
    DhcpsCfgParam& server = record.dhcpsCfgParam;
    lanSide().ipMask = {255, 255, 255, 192};
    EXPECT_EQ(outputOf(dhcps_init),
              "[Kestrin: board] DHCP pool 192.168.0.100 to 192.168.0.199: not hosts of the LAN, "
              "192.168.0.2 to 192.168.0.62 instead\n");
    EXPECT_EQ(std::tuple(server.startIp, server.endIp), std::tuple(2, 62));
    EXPECT_EQ(std::tuple(ramDhcpsCfgParam.startIp, ramDhcpsCfgParam.endIp), std::tuple(2, 62));
    dhcps_start();
    EXPECT_THAT(contentOf("/var/udhcpd.conf"),
                HasSubstr("start\t192.168.0.2\nend\t192.168.0.62\n"));

    // The record itself was corrected, so a second start finds nothing to fit and is silent.
    EXPECT_EQ(outputOf(dhcps_init), "");
}

// Pages of before stored 2; the start takes a byte of neither off nor on as on, the factory value,
// so that the PCs are not cut off, and says so.
TEST_F(Services, AtStartASwitchOfNeitherOffNorOnIsOn) {
    DhcpsCfgParam& server = record.dhcpsCfgParam;
    for (const uint8_t stored : {2, 0xFF}) {
        server.enable = stored;
        EXPECT_EQ(outputOf(dhcps_init),
                  format("[Kestrin: board] DHCP server switch %u: neither off nor on, on instead\n",
                         stored));
        EXPECT_EQ(std::tuple(server.enable, ramDhcpsCfgParam.enable), std::tuple(1, 1));
    }
    dhcps_start();
    EXPECT_THAT(take(), ElementsAre("+ /bin/udhcpd &"));

    // The valid values pass through without a message. In particular, an owner's 0 is not turned
    // into the factory value.
    for (const uint8_t stored : {0, 1}) {
        server.enable = stored;
        EXPECT_EQ(outputOf(dhcps_init), "");
        EXPECT_EQ(server.enable, stored);
    }
}

// The pages and settings files take only 0 and 1; any other byte from old flash is off.
TEST_F(Services, OnlyASwitchOfOneStartsTheDhcpServer) {
    // `dhcps_init`, which would turn the 2 into 1, is left out here on purpose. On its own,
    // `dhcps_start` stops the running daemon and writes no configuration.
    const Daemon running(udhcpdPidFile);
    record.dhcpsCfgParam.enable = 2;
    dhcps_start();
    EXPECT_TRUE(running.wasKilled());
    EXPECT_FALSE(fileExists("/var/udhcpd.conf"));
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Services, WithoutTheRelayClientsGetTheWanServers) {
    // A template of just the placeholder, so that the whole output is what replaces it.
    publishFile("/etc/udhcpd.conf", "dnsip\n");
    record.dnsCfgParam.enable = 0;
    const Ipv4 none{}, one{1, 1, 1, 1}, two{2, 2, 2, 2};
    // With two servers there are two lines, with one there is one, whichever field it is in. With
    // none the clients are given the router itself, so they are not left without a server.
    for (const auto& [primary, secondary, lines] : {
             std::tuple{one, two, "option dns 1.1.1.1\noption dns 2.2.2.2\n"},
             {one, none, "option dns  1.1.1.1\n"},
             {none, two, "option dns  2.2.2.2\n"},
             {none, none, "option dns  192.168.0.1\n"},
         }) {
        wanSide().dnsPrimaryAddr = primary;
        wanSide().dnsSecondaryAddr = secondary;
        dhcps_start();
        EXPECT_EQ(contentOf("/var/udhcpd.conf"), lines);
    }
}

// A missing template is found before the old daemon is touched, so the PCs keep the server they
// have. Being disabled needs no template and stops the daemon.
TEST_F(Services, ADhcpServerOutlivesAMissingTemplateButNotBeingDisabled) {
    const Daemon running(udhcpdPidFile);
    removeFile("/etc/udhcpd.conf");
    EXPECT_EQ(outputOf(dhcps_start), "fopen /etc/udhcpd.conf failed\n");
    EXPECT_THAT(running.signals(), IsEmpty());

    record.dhcpsCfgParam.enable = 0;
    // Runs in the middle of `dhcps_start`, after its sleep. Up to then the daemon has had just the
    // two signals it can answer by ending in good order; the kill comes later.
    fake::clock.afterSleep = [&] { EXPECT_THAT(running.signals(), ElementsAre(SIGQUIT, SIGTERM)); };
    dhcps_start();
    EXPECT_TRUE(running.wasKilled());
    EXPECT_FALSE(fileExists(udhcpdPidFile));
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Services, DaemonsStartInUniversalTimeAndASessionOfTheirOwn) {
    RunOptions given;
    // The options are copied, because the reference belongs to the call. The 0 reports that the
    // program ran.
    fake::programs.onRun = [&](const CommandLine&, const RunOptions& options) {
        given = options;
        return 0;
    };
    dhcps_start();
    // The whole environment, with nothing inherited from the caller. A session of their own keeps
    // the daemons clear of signals that go to the caller's terminal session.
    EXPECT_EQ(given.environment, (Lines{"PATH=/bin:/sbin", "TZ=std+00:00:00"}));
    EXPECT_TRUE(given.newSession);
}

TEST_F(Services, ADamagedPidFileSignalsNobody) {
    const Daemon bystander("/var/run/bystander.pid");
    // To `kill`, -1 means each process that may be signalled and 0 the caller's own process group,
    // so neither may be passed on. An empty file holds no number. The files are removed all the
    // same.
    for (const char* content : {"-1", "0", ""}) {
        for (const char* path : {udhcpdPidFile, ddnsPidFile, dnrdPidFile})
            publishFile(path, content);
        do_kill(udhcpdPidFile);
        ddns_start();
        runDNSProxy();
        EXPECT_FALSE(fileExists(udhcpdPidFile) || fileExists(ddnsPidFile) ||
                     fileExists(dnrdPidFile));
    }
    EXPECT_THAT(bystander.signals(), IsEmpty());
}

// The old daemon is stopped even when the service is off, and in that case no configuration is
// written.
TEST_F(Services, DynamicDnsRunsOnlyWhenEnabled) {
    DdnsCfgParam& account = record.ddnsCfgParam;
    account.username = "me";
    // Cut at the line break, so that "execute=x" does not become a setting of the daemon.
    account.password = "secret\nexecute=x";
    account.Rhostname = "home.example";
    account.ddns_type = 2;
    const Daemon running(ddnsPidFile);
    ddns_start();
    EXPECT_TRUE(running.wasKilled());
    EXPECT_FALSE(fileExists("/var/ddns.conf"));
    EXPECT_THAT(take(), IsEmpty());

    account.enable = 1;
    ddns_start();
    EXPECT_EQ(
        contentOf("/var/ddns.conf"),
        "#!//bin//ez-ipupdate -c\nservice-type=no-ip2\nuser=me:secret\nhost=home.example\n"
        "interface=ppp0\nmax-interval=2073600\ncache-file=/var/tmp/ez-ipupdate.cache\ndaemon\n");
    // The file contains the password in plain text, hence the restricted mode.
    EXPECT_EQ(modeOf("/var/ddns.conf"), secretFile);
    EXPECT_THAT(take(), ElementsAre("+ /bin/ez-ipupdate -d -c /var/ddns.conf &"));

    // Type 2 came out as the service no-ip2. For type 3 no daemon is started, although the account
    // is still enabled.
    account.ddns_type = 3;
    ddns_start();
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Services, UpnpDescribesTheLanAddress) {
    mkdir("/etc/linuxigd", 0755);
    publishFile("/etc/linuxigd/gatedesc.xml.org.evdo", "<a>\n <url>x</url> y\n<presentationURL>\n");
    const Daemon running(upnpdPidFile);
    // Switched off, the call takes the multicast filter out and returns 1, and it sends the
    // running daemon no signal.
    record.upnpCfgParam.enable = 0;
    EXPECT_EQ(upnp_start(), 1);
    EXPECT_THAT(take(), ElementsAre("multicastDelFilter(239.255.255.250, 1)"));
    EXPECT_THAT(running.signals(), IsEmpty());

    record.upnpCfgParam.enable = 1;
    wanSide().connType = CONNTYPE_MULTIPLE_PPPOE;
    // Sets both to 1: session 0 points to row 1, and that row names the interface ppp1 which the
    // daemon is started on.
    pppoeRow(0).whichPppObjId = pppoeRow(1).pppx = 1;
    EXPECT_EQ(upnp_start(), 0);
    EXPECT_THAT(take(),
                ElementsAre("multicastAddFilter(239.255.255.250, 1)", "+ /bin/upnpd ppp1 eth1 &"));
    EXPECT_THAT(running.signals(), ElementsAre(SIGTERM));
    // The two lines with a URL are replaced whole, including the leading space and the trailing
    // "y" of the template. The others are copied.
    EXPECT_EQ(contentOf("/var/gatedesc.xml"),
              "<a>\n<url>http://192.168.0.1/ligd.gif</url>\n"
              "<presentationURL>http://192.168.0.1:80</presentationURL>\n");
}

// POSIX counts zones westwards, so the sign is reversed in TZ, while the driver gets seconds with
// the owner's sign: 5 * 3600 + 30 * 60 = 19800. Missing minutes are 00, and the line break is
// dropped.
TEST_F(Services, Zones) {
    for (const auto& [zone, posix, offset] : {std::tuple{"-08:00", "std+08:00", -28800},
                                              {"+05:30", "std-05:30", 19800},
                                              {"+0\n", "std-00:00", 0}}) {
        record.timeCfgParam.timeZone = zone;
        zone_init();
        EXPECT_STREQ(getenv("TZ"), posix);
        EXPECT_EQ(contentOf("/var/TZ"), concat(posix, "\n"));
        EXPECT_THAT(take(), ElementsAre(format("setTimeZone(%d)", offset)));
    }
    EXPECT_EQ(contentOf("/var/DST"), "0 0 0 0 0\n");
    // With the clock set by hand the file for summer time is removed, not just left as it was.
    record.timeCfgParam.time_type = 1;
    zone_init();
    EXPECT_FALSE(fileExists("/var/DST"));
}

TEST_F(Services, TheClockIsSetByServersOrByHand) {
    const Daemon scheduler(ruletimerPidFile);
    TimeCfgParam& time = record.timeCfgParam;
    // The text stays inside one recorded command and does not become a second one. The empty
    // second server still gets its own start, without an argument.
    time.ntpServer1 = "a; reboot";
    time.ntpServer2 = "";
    time.ntpServer3 = "c";
    time_start();
    EXPECT_THAT(take(), ElementsAre("+ /bin/lightNTP a; reboot &", "+ /bin/lightNTP &",
                                    "+ /bin/lightNTP c &"));
    EXPECT_THAT(scheduler.signals(), ElementsAre(SIGUSR1));

    time.time_type = 1;
    // The argument of `date` is month, day, hour, minute and year: 01 02 03 04 2004. The 2, 3 and
    // 4 set here are its day, hour and minute.
    time.days = 2;
    time.hours = 3;
    time.minutes = 4;
    time_start();
    EXPECT_THAT(take(), ElementsAre("+ date 010203042004", "+ /bin/lightNTP"));
    // Setting the clock by hand also brings the scheduler a SIGHUP, which the start with time
    // servers did not.
    EXPECT_THAT(scheduler.signals(), ElementsAre(SIGHUP, SIGUSR1));
}

TEST_F(Services, OnlyTheFirstSessionStartsTheLogDaemons) {
    // 0x7 has the bits 4, 2 and 1. For session 1 the first two are enabled and bit 1 is passed
    // over, and neither daemon is started.
    record.logCfgParam[1].module = 0x7;
    log_init();
    EXPECT_THAT(take(), ElementsAre("+ touch /var/syslog", "enableLogging(1, 4, 1)",
                                    "enableLogging(1, 2, 1)"));
    // Assigns the whole array, so the modules of session 1 are cleared as well.
    record.logCfgParam = {{{.module = 0x1}}};
    log_init();
    EXPECT_THAT(take(), ElementsAre("+ touch /var/syslog", "enableLogging(0, 1, 1)",
                                    "+ /bin/syslogd &", "+ /bin/klogd &"));
}

// The inner block limits the life of the three daemons. While they live, a restart reloads the
// proxy and the checker and leaves discovery alone. After the block the same call has to start all
// three.
TEST_F(Services, ParentalDaemonsAreReloadedOrStartedAnewAfterACrash) {
    const std::string copy = "+ cp /bin/bvss/avedst.dat /var/bvss_config";
    {
        const Daemon proxy(wardproxyPidFile), checker("/var/run/bvUPChecker.pid"),
            discovery(bvdpdPidFile);
        restart_bvss_daemon(true);
        EXPECT_THAT(take(), ElementsAre(copy, "+ busybox killall -HUP wardproxy"));
        EXPECT_THAT(checker.signals(), ElementsAre(SIGHUP));
        EXPECT_THAT(discovery.signals(), IsEmpty());
    }
    restart_bvss_daemon(true);
    EXPECT_THAT(take(), ElementsAre(copy, "+ /bin/bvss/wardproxy /var/bvss_config/bv.conf &",
                                    "+ /bin/bvss/bvUPChecker /var/bvss_config/bv.conf &",
                                    "+ /bin/bvss/bvdpd &"));
    // There is nothing to stop here, so a stop without daemons runs no command.
    restart_bvss_daemon(false);
    EXPECT_THAT(take(), IsEmpty());

    // Two of the daemons are there again. The proxy is ended by name, first politely and then with
    // -9, and its PID file is removed. The checker gets a SIGTERM of its own.
    const Daemon proxy(wardproxyPidFile), checker("/var/run/bvUPChecker.pid");
    restart_bvss_daemon(false);
    EXPECT_THAT(take(),
                ElementsAre("+ busybox killall wardproxy", "+ busybox killall -9 wardproxy"));
    EXPECT_FALSE(fileExists(wardproxyPidFile));
    EXPECT_THAT(checker.signals(), ElementsAre(SIGTERM));
}

// Splits the text at its blanks, so that the tests can write a route as on the command line.
int setRoute(RouteAction action, std::string_view text) {
    const auto words = splitWords(text);
    return INET_setroute(action, {words.begin(), words.end()});
}

TEST(Routes, ReachTheKernel) {
    const auto routes = [] { return contentOf("/proc/net/route"); };
    for (const auto& [text, flagsToMask] : {
             std::pair{"10.0.0.1 lo", "\t0005\t0\t0\t0\tFFFFFFFF"},
             {"-net 239.0.0.0 netmask 255.0.0.0 metric 3 reject dev lo",
              "\t0001\t0\t0\t0\t000000FF"},
             {"default gw 127.0.0.2", "\t0003\t0\t0\t0\t00000000"},
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(setRoute(RouteAction::Add, text), 0);
        EXPECT_THAT(routes(), HasSubstr(flagsToMask));
        EXPECT_EQ(setRoute(RouteAction::Delete, text), 0);
        // The route is gone already, so the kernel refuses. This also shows that the round leaves
        // nothing behind for the next.
        EXPECT_EQ(setRoute(RouteAction::Delete, text), routeRefused);
    }
}

TEST(Routes, MalformedOnesAreRefused) {
    // These fail while an address is read: host names are not looked up, and a mask needs its four
    // parts.
    for (const char* text : {"gateway.example", "default gw x", "-net 10.0.0.0 netmask 255"}) {
        EXPECT_EQ(setRoute(RouteAction::Add, text), routeBadAddress) << text;
    }
    for (const char* text :
         {"", "-net", "default gw", "default gw default", "10.0.0.1 lo eth1",
          "-net 10.0.0.0 netmask 255.0.255.0", "-host 10.0.0.0 netmask 255.0.0.0",
          "-net 10.0.0.1 netmask 255.0.0.0", "default mss 63", "default window 100"}) {
        EXPECT_EQ(setRoute(RouteAction::Add, text), routeBadOption) << text;
    }
}

}  // namespace
}  // namespace qm7
