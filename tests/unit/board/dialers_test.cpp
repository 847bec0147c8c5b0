// The dialers' files, and starting and stopping them.
#include "board/dialers.h"

#include "board/daemons.h"
#include "board/ppp_files.h"
#include "board_fixture.h"

namespace qm7 {
namespace {

using Dialers = OnBoard;

// Checks what the dialers are given to read and which processes are started, signalled or killed.
// A test edits the record, calls a start or stop function, then reads the files under /var and the
// trace. A control character in the modem account only empties that value, while in a PPPoE or
// PPTP account it stops the dial. Where a dialer must already be running, a Daemon with its pid
// file stands in for it.
TEST_F(Dialers, ModemAccountKeepsItsLinesAndStaysPrivate) {
    const std::string head = "# Secrets for authentication using CHAP\n# dial_number : ";
    const std::string columns = "\n# client  server     secrets    IP\n";
    PppCfgParam& account = record.pppCfgParam;
    // An empty number is written as #777 and an empty account field as *, so the four columns keep
    // their places.
    account.dial_number = "";
    EXPECT_EQ(ppp_init(), 0);
    EXPECT_EQ(contentOf("/var/ppp/chap-secrets"), head + "#777" + columns + " * \t * \t * \t *\n");

    account.username = "me@isp.example";
    // Quotes inside a value get a backslash and the value is wrapped in quotes, so the blank in it
    // does not split the column.
    account.password = "a \"b\"";
    account.server = "apn";
    account.dial_number = "*99#";
    const std::string written =
        head + "*99#" + columns + " me@isp.example \t apn \t \"a \\\"b\\\"\" \t *\n";
    EXPECT_TRUE(ppp_pap_secrets());
    EXPECT_EQ(contentOf("/var/ppp/pap-secrets"), written);
    EXPECT_EQ(modeOf("/var/ppp/pap-secrets"), secretFile);
}

// A record loaded from a file can hold what the pages refuse. The rest of the account still goes.
TEST_F(Dialers, ModemAccountValueThatCannotBeWrittenGoesEmpty) {
    const std::string head = "# Secrets for authentication using CHAP\n# dial_number : ";
    const std::string columns = "\n# client  server     secrets    IP\n";
    PppCfgParam& account = record.pppCfgParam;
    const struct {
        Text<32>& field;
        std::string written;
    } cases[] = {
        {account.username, head + "*99#" + columns + " * \t apn \t pw \t *\n"},
        {account.password, head + "*99#" + columns + " me \t apn \t * \t *\n"},
    };
    for (const auto& [field, written] : cases) {
        account.username = "me", account.password = "pw", account.server = "apn";
        account.dial_number = "*99#";
        // The reference leads into the account, so this spoils one value after the reset above.
        // Written as it stands, the newline would begin a line of its own in the file.
        field = "x\nconnect y";
        // ppp_init writes both the PAP and the CHAP file, and the complaint comes once for each.
        EXPECT_EQ(outputOf([&] { EXPECT_EQ(ppp_init(), 0); }),
                  "[Kestrin: board] a dialer setting holds a control character\n"
                  "[Kestrin: board] a dialer setting holds a control character\n");
        EXPECT_EQ(contentOf("/var/ppp/pap-secrets"), written);
        EXPECT_EQ(contentOf("/var/ppp/chap-secrets"), written);
    }

    // A number with a control character falls back to #777, as an empty one does.
    account.dial_number = "1\rconnect x";
    EXPECT_TRUE(ppp_pap_secrets());
    EXPECT_THAT(contentOf("/var/ppp/pap-secrets"), HasSubstr("# dial_number : #777\n"));
}

TEST_F(Dialers, PppoeFiles) {
    wanSide().connType = CONNTYPE_MULTIPLE_PPPOE;
    PppoeCfgParam& session = pppoeRow(1);
    session.username = "me";
    // A # starts a comment in a secrets file, so this password has to be quoted.
    session.password = "#secret";
    session.serviceName = "a\" connect \"x";
    session.acName = "town";
    session.lanType = 1;
    session.unnumberedIpAddr = {10, 7, 0, 9};
    session.silentTimeout = 30;
    // With neither demand nor autoReconnect, pppd_start writes the files but runs nothing, which
    // the empty trace at the end shows.
    session.demand = session.autoReconnect = 0;
    pppd_start(1);

    EXPECT_EQ(contentOf("/var/ppp/options1"), R"(noauth
mtu 1492 mru 1492
mru 2
user me
10.7.0.9:0.0.0.0
idle 30
service_name "a\" connect \"x"
ac_name "town"
nodefaultroute
nopersist
)");
    for (const char* path : {"/var/ppp/pap1", "/var/ppp/chap1"}) {
        EXPECT_EQ(contentOf(path), "me * \"#secret\"");
        EXPECT_EQ(modeOf(path), secretFile);
    }
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Dialers, TunnelFiles) {
    record.l2tpCfgParam.username = "me";
    record.l2tpCfgParam.password = "secret";
    l2tp_start(0);
    EXPECT_EQ(contentOf("/var/ppp/pap0"), "me * secret\n");
    // The secret stands under both orders of the two names, so that either side can be the one
    // that proves itself.
    EXPECT_EQ(contentOf("/var/ppp/chap0"), "NTDOMAIN me secret\nme NTDOMAIN secret\n");
    EXPECT_EQ(
        contentOf("/var/ppp/options0"),
        "debug\nmtu 1452 mru 1452\nname me\nremotename NTDOMAIN\nidle 0\ndefaultroute\npersist\n");
    EXPECT_EQ(contentOf("/var/l2tpd.conf"),
              "[lac test]\nlns=192.168.0.2\npppoptfile = /etc/config/l2tpd-pppd.conf\n"
              "length bit = yes\nredial = no\nautodial = yes\n");
    EXPECT_EQ(contentOf("/var/l2tpd-pppd.conf"),
              "user me\nasyncmap 0\nnoauth\ndefaultroute\npersist\nmru 1452\nmtu 1452\n");

    // PPTP uses the same options0, so its start must replace the file that L2TP left.
    pptp_start(0);
    EXPECT_THAT(contentOf("/var/ppp/options0"), testing::StartsWith("lock\n"));
}

TEST_F(Dialers, NothingIsDialledWithoutSoundFiles) {
    const std::function<void()> faults[] = {
        [] { pppoeRow(0).username = "a\nconnect x", pppd_start(0); },
        [] { pppoeRow(0).acName = "a\r", pppd_start(0); },
        [] { pppoeRow(0).enable = 0, pppd_start(0); },
        [this] { record.pptpCfgParam.password = "a\n* * \"\"", pptp_start(0); },
        [] { removeFile("/etc/l2tp.options"), l2tp_start(0); },
        [] { rmdir("/var/ppp"), pppd_start(0); },
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(&fault - faults);
        // Undoes the last case's change to the record. The removed file and directory stay gone,
        // so the cases that remove them stand last.
        setFactoryValues(record);
        EXPECT_THAT(outputOf(fault), Not(IsEmpty()));
        EXPECT_THAT(take(), IsEmpty());
        EXPECT_FALSE(fileExists("/var/ppp/pap0"));
        EXPECT_EQ(pppoeRow(0).dialState, DIALSTATE_DISCONNECTED);
    }
}

TEST_F(Dialers, ADialReplacesTheRunningDialer) {
    for (const auto& [signal, pidFile, command] : {
             std::tuple{40, "/var/run/pppd0.pid", "+ /bin/pppd 0 &"},
             {43, "/var/run/pppd3.pid", "+ /bin/pppd 3 &"},
             {44, "/var/run/pptp.pid", "+ /bin/pptp 192.168.0.2 &"},
             {45, "/var/run/l2tpd.pid", "+ /bin/l2tpd &"},
         }) {
        const Daemon dialer(pidFile);
        // The signal number picks the dialer: 40 and 43 mean PPPoE sessions 0 and 3, 44 means PPTP
        // and 45 means L2TP.
        pppd_start_dial(signal);
        // A Daemon holds back the signals that it can, so a polite request to stop would not have
        // ended it.
        EXPECT_TRUE(dialer.wasKilled());
        EXPECT_FALSE(fileExists(pidFile));
        EXPECT_THAT(take("+ "), ElementsAre(command));
    }
}

TEST_F(Dialers, ARenewalAsksTheRunningDhcpClientOrStartsOne) {
    udhcpc_renew();
    EXPECT_THAT(take(), ElementsAre("+ /bin/udhcpc &"));

    // With a live client behind the pid file, the same call sends SIGUSR1 and starts no second
    // one.
    const Daemon client("/var/run/udhcpc.pid");
    udhcpc_renew();
    EXPECT_THAT(client.signals(), ElementsAre(SIGUSR1));
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Dialers, HangingUpByHand) {
    const Daemon pppd(pppdPidFile(1));
    // The switch must be told the id that the row held at the hang-up, hence the 9 in the trace.
    pppoeRow(1).sessionId = 9;
    pppoeRow(1).dialState = DIALSTATE_CONNECTED;
    pppd_stop(1);
    EXPECT_THAT(take(),
                ElementsAre("pppoeSessionDown(id 9 172.22.1.254/255.255.255.0 gateway 0.0.0.0 "
                            "server 00:00:00:00:00:00 default 0 lan 0, 1)"));
    EXPECT_THAT(pppd.signals(), ElementsAre(SIGHUP));
    // This mark keeps a later link-down from dialling again.
    EXPECT_EQ(pppoeRow(1).manualHangup, 1);
    EXPECT_EQ(pppoeRow(1).dialState, DIALSTATE_DISCONNECTED);
}

}  // namespace
}  // namespace qm7
