// The boot as a whole, and the signals that it prepares for.
#include "board/bringup.h"

#include "base/pid_file.h"
#include "base/signals.h"
#include "board/staged.h"
#include "board_fixture.h"

namespace qm7 {
namespace {

// Boots the fake router out of flash and reads back what it told the switch and which programs it
// ran. A test edits the record; boot() saves it, blanks it and runs sysInit with a chosen network
// set-up, and take() then gives the trace that expectInOrder searches. Other tests check when a
// record is read from flash, and that raised signals do their work in board_handleSignals.
class Boot : public OnBoard {
protected:
    // Signals belong to the process and not to the fixture, so they are cleared here before
    // another test runs.
    ~Boot() override { forgetSignals(); }

    // From flash, which is given the record first.
    int boot(void (*setUpNetwork)() = wanlan_init) {
        EXPECT_EQ(cfgmgr_task(), 0U);
        // Blanked so that a test's edits reach the boot by way of flash alone.
        record = {};
        return sysInit(setUpNetwork);
    }
    std::string storedSsid() {
        cfgmgr_init();
        return record.wlanCfgParam[0].ssid.str();
    }
};

void expectInOrder(const Lines& lines, const Lines& beginnings) {
    auto line = lines.begin();
    for (const std::string& beginning : beginnings) {
        // The search goes on from the line last found, so unrelated lines may lie between, but an
        // earlier line no longer counts.
        line = std::find_if(line, lines.end(),
                            [&](const auto& one) { return one.starts_with(beginning); });
        ASSERT_NE(line, lines.end()) << beginning << " is missing or too early";
    }
}

TEST_F(Boot, RunsInItsOrderAndAlwaysSelects3g) {
    wanSide().connType = CONNTYPE_PPPOE;
    // Both states claim a live link, which cannot outlast a restart; the checks further down want
    // them disconnected.
    pppoeRow(1).dialState = record.l2tpCfgParam.dialState = DIALSTATE_CONNECTED;
    // Row 1 sets both flags, hence the 3 in its dosScanTrackingSetPara and its addDosIgnoreType,
    // against 1000 and delDosIgnoreType for row 0.
    record.dosCfgParam[1].portScan_level = record.dosCfgParam[1].ignoreLanSideCheck = 1;
    record.naptCfgParam.looseUdpEnable = 1;
    EXPECT_EQ(boot(), 0);

    expectInOrder(take(), linesOf(format(R"(
        setsinglecolor5ledmode
        setTimeZone(-28800)
        registerSignalPid(%d)
        specifyNetworkIntfLinkLayerType(eth0, 1, 8)
        + touch /var/syslog
        setDosThreshold(0, 1, 50)
        dosScanTrackingSetPara(0, 5, 1000)
        delDosIgnoreType(1)
        setPerSrcDosThreshold(1, 4, 30)
        dosScanTrackingSetPara(1, 5, 3)
        addDosIgnoreType(1)
        setFlowControl
        setUpstreamBandwidth
        looseUdpCtrl(1)
        + wlanconfig
        getIntfMac(eth0
        + /bin/upnpd
        + /bin/udhcpd
        addProtoStackActions)",
                                         getpid())));
    EXPECT_EQ(fake::clock.slept, std::chrono::seconds(4));
    EXPECT_EQ(readPidFile(websPidFile), getpid());
    EXPECT_TRUE(fileExists("/var/ppp/pap-secrets"));
    EXPECT_EQ(wanType(), CONNTYPE_3G);
    EXPECT_EQ(record.l2tpCfgParam.dialState, DIALSTATE_DISCONNECTED);

    // The RAM copies hold the new type and the cleared state, so they are taken after the boot has
    // changed the record.
    EXPECT_EQ(ramWanCfgParam.connType, CONNTYPE_3G);
    EXPECT_EQ(ramPppoeCfgParam[1].dialState, DIALSTATE_DISCONNECTED);
    EXPECT_TRUE(sameBytes(ramLanCfgParam, lanSide()));
    EXPECT_TRUE(sameBytes(ramDhcpsCfgParam, record.dhcpsCfgParam));
}

TEST_F(Boot, AStaticWanGetsItsTablesAtOnce) {
    wanSide().connType = CONNTYPE_STATIC;
    wanSide().ipAddr = wanSide().dnsPrimaryAddr = {10, 5, 0, 7};
    record.dmzCfgParam[0] = {.enable = 1, .dmzIp = {192, 168, 0, 5}};
    record.pbnatCfgParam[0][0] = {.enabled = 1, .IntIp = {192, 168, 0, 5}};
    // With wanlan_setup the stored type stays static, where the default wanlan_init would turn it
    // into 3G.
    EXPECT_EQ(boot(wanlan_setup), 0);
    expectInOrder(take(), {"commitWanAddress", "addProtocolBasedNAT", "+ /bin/lightNTP",
                           "flushAclRule", "addDmzHost(0, 10.5.0.7", "+ /bin/upnpd eth0",
                           "setWanStatus(0, 1)", "setDosStatus"});
    EXPECT_EQ(contentOf("/var/resolv.conf"), "nameserver 10.5.0.7\n");
}

TEST_F(Boot, ABadMacRowIsReportedAfterACompleteBoot) {
    record.natCfgParam.mac_filter = 1;
    // An allow of 2 is the bad value; the good row behind it must still reach the switch.
    record.macfilterCfgParam[0][0] = {.allow = 2, .mac = {{2}}};
    record.macfilterCfgParam[0][1] = {.allow = 0, .mac = {{4}}};
    EXPECT_EQ(boot(), 1);
    expectInOrder(take(),
                  {"addAclRule(0, eth1, 1, drop mac 04", "+ /bin/udhcpd", "addProtoStackActions"});
}

TEST_F(Boot, WithoutItOnlyABlankRecordIsLoaded) {
    record.wlanCfgParam[0].ssid = "stored";
    ASSERT_EQ(cfgmgr_task(), 0U);
    record.wlanCfgParam[0].ssid = "edited";
    EXPECT_TRUE(adoptRecord());
    EXPECT_EQ(record.wlanCfgParam[0].ssid, "edited");

    record = {};
    ramDhcpsCfgParam = {};
    EXPECT_TRUE(adoptRecord());
    EXPECT_EQ(record.wlanCfgParam[0].ssid, "stored");
    EXPECT_TRUE(sameBytes(ramDhcpsCfgParam, record.dhcpsCfgParam));
}

TEST_F(Boot, SignalsWaitForTheMainLoop) {
    boot();
    take();
    record.wlanCfgParam[0].ssid = "imported";
    const auto flashBefore = fake::flash().cells;
    // raise() runs a handler before it returns, so work done inside a handler would already show
    // in the trace or the flash below.
    raise(SIG_DIAL_BASE + 1);
    raise(SIG_WCN_UPDATE);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_TRUE(fake::flash().cells == flashBefore);

    board_handleSignals();
    EXPECT_THAT(take(), ElementsAre("+ /bin/pppd 1 &", "restartSystem()"));
    EXPECT_EQ(storedSsid(), "imported");

    raise(SIG_FACTORY_DEFAULT);
    board_handleSignals();
    EXPECT_THAT(take(), ElementsAre("restartSystem()"));
    EXPECT_EQ(storedSsid(), "QM7");
}

}  // namespace
}  // namespace qm7
