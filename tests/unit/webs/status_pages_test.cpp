// The device status, statistics, cable, station, signal and log pages.
#include "base/pid_file.h"
#include "base/signals.h"
#include "board/daemons.h"
#include "board/staged.h"
#include "page_fixture.h"
#include "platform/kernel.h"
#include "support/forked.h"
#include "webs/pages/log_ring.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

using namespace std::chrono_literals;
using StatusPages = WithPages;

TEST_F(StatusPages, TheDevicePageShowsTheLiveLink) {
    cfg.wireless.auto_channel = 1;
    cfg.wireless.ssid = "<a b>";
    fake::radio.channel = 11;
    IfCfgParam& wan = record.ifCfgParam[wanRow];
    wan.dnsPrimaryAddr = {9, 9, 9, 9};
    EXPECT_THAT(get("st_device.html"),
                AllOf(HasSubstr("EVDO 3G  <input type=submit name=\"connect\" value=\"Connect\">"),
                      HasSubstr(">9.9.9.9<"), HasSubstr(">11 (Auto Select)<"),
                      HasSubstr(">&#60;a&nbsp;b&#62;<")));

    publishFile("/var/tmp/cardinfo", "<Card> Two");
    wan.dnsSecondaryAddr = {1, 1, 1, 1};
    cfg.wireless.enable = 0;
    EXPECT_THAT(get("st_device.html"), AllOf(HasSubstr("&lt;Card&gt;  <input"),
                                             HasSubstr(">9.9.9.9  1.1.1.1<"), HasSubstr(">6<")));
}

TEST_F(StatusPages, AnyPostButConnectHangsTheModemUp) {
    cfg.conn_type = CONNTYPE_3G;
    publishFile(signalLevelFile, "7");
    EXPECT_THAT(post("st_device.cgi", "disconnect=x&connect=x"), leadsTo("do_connect.htm"));
    EXPECT_TRUE(fileExists(signalLevelFile));
    EXPECT_THAT(post("st_device.cgi", ""), leadsTo("do_disconnect.htm"));
    EXPECT_FALSE(fileExists(signalLevelFile));
    EXPECT_THAT(fake::programs.lines,
                ElementsAre("/bin/autotool.sh connect", "/bin/autotool.sh disconnect"));
}

TEST_F(StatusPages, ALeaseIsRenewedAndReleasedOnlyByAClientThatRuns) {
    cfg.conn_type = CONNTYPE_DHCPC;
    EXPECT_THAT(post("st_device.cgi", "release=x"), says(Msg::ReleaseTimedOut));
    publishFile(udhcpcPidFile, "30000");
    EXPECT_THAT(post("st_device.cgi", "release=x"), says(Msg::ReleaseTimedOut));
    EXPECT_THAT(post("st_device.cgi", "renew=x"), says(Msg::RenewTimedOut));

    watchSignals({SIGUSR1, SIGUSR2});
    ASSERT_TRUE(writePidFile(udhcpcPidFile));
    fake::clock.afterSleep = [&] {
        if (takeSignal(SIGUSR1)) bringWanUp();
    };
    EXPECT_THAT(post("st_device.cgi", "renew=x"), says(Msg::Renewed));
    EXPECT_EQ(ramWanCfgParam.ipAddr, record.ifCfgParam[wanRow].ipAddr);
    EXPECT_THAT(post("st_device.cgi", "release=x"), says(Msg::Released));
    EXPECT_TRUE(takeSignal(SIGUSR2));
    forgetSignals();
}

TEST_F(StatusPages, AWiredLineIsDialledAndHungUpByItsState) {
    struct Case {
        ConnType type;
        DialState state;
        uint8_t autoReconnect;
        const char *button, *line;
        Msg answer;
        std::chrono::seconds waited;
        bool dials;
    };
    using enum Msg;
    const Case cases[] = {
        {CONNTYPE_PPPOE, DIALSTATE_DISCONNECTED, 0, "connect=", "PPPoE", LineConnecting, 1s, true},
        {CONNTYPE_PPPOE, DIALSTATE_DISCONNECTING, 0, "connect=", "PPPoE", LineAlreadyConnected, 0s,
         false},
        {CONNTYPE_PPPOE, DIALSTATE_DIAL_ON_DEMAND, 1, "", "PPPoE", LineDisconnecting, 6s, true},
        {CONNTYPE_PPTP, DIALSTATE_DISCONNECTING, 1, "", "PPTP", LineAlreadyDisconnected, 0s, false},
        {CONNTYPE_PPTP, DIALSTATE_DISCONNECTING, 0, "connect=", "PPTP", LineConnecting, 1s, true},
        {CONNTYPE_L2TP, DIALSTATE_CONNECTED, 0, "", "L2TP", LineDisconnecting, 1s, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(&test - cases);
        cfg.conn_type = test.type;
        record.pppoeCfgParam[0].dialState = record.pptpCfgParam.dialState =
            record.l2tpCfgParam.dialState = test.state;
        ramPppoeCfgParam[0].autoReconnect = ramPptpCfgParam.autoReconnect =
            ramL2tpCfgParam.autoReconnect = test.autoReconnect;
        fake::programs.lines.clear();
        fake::clock.slept = {};

        EXPECT_THAT(post("st_device.cgi", test.button), says(test.answer, {test.line}));
        EXPECT_GE(fake::clock.slept, test.waited);
        EXPECT_EQ(!fake::programs.lines.empty(), test.dials);
    }
    EXPECT_STREQ(get_ppp_state_str(3), "Disconnected");
    EXPECT_STREQ(get_ppp_state_str(2), "Connected");
}

TEST_F(StatusPages, CountersAreUnsignedAndCountFromWhatWasShownAtTheReset) {
    fake::theSwitch.onCommand = [](const fake::SwitchCall& call) {
        if (is(call, Command::GetIntfCounters)) {
            for (size_t word = 1; word <= 4; ++word) call.slot(word) = 4'000'000'000U + word;
        }
        return 0;
    };
    publishFile("/var/tmp/if.ppp0", "1 100\n2 200\n");
    publishFile("/var/tmp/if.ath0", "3 300\n4 400\n");
    EXPECT_THAT(get("st_stats.html"),
                AllOf(HasSubstr("4000000002 packets, 4000000001 bytes</td><td>4000000004 packets"),
                      HasSubstr("2 packets, 200 bytes</td><td>1 packets, 100 bytes"),
                      HasSubstr("4 packets, 400 bytes</td><td>3 packets, 300 bytes")));

    publishFile("/var/tmp/if.ppp0", "6 150\n1 260\n");
    EXPECT_THAT(post("st_stats.cgi", "reset=1"), leadsTo("st_stats.html"));
    EXPECT_EQ(issued(Command::ResetCounter), 1);
    EXPECT_EQ(fake::radio.counterResets, 1);
    removeFile("/var/tmp/if.ath0");
    EXPECT_THAT(get("st_stats.html"),
                AllOf(HasSubstr("4294967295 packets, 60 bytes</td><td>5 packets, 50 bytes"),
                      HasSubstr(">0 packets, 0 bytes</td><td>0 packets, 0 bytes")));
}

TEST_F(StatusPages, ThePopUpsShowWhatTheCableTestFound) {
    fake::theSwitch.onCommand = [](const fake::SwitchCall& call) {
        if (!is(call, Command::CheckEthernetPortStatus)) return 0;
        constexpr uintptr_t links[] = {0, 0, 4, 7, 0, 0}, faults[] = {0x405, 0x005, 0, 0, 0x400, 0};
        call.slot(1) = links[call.slot(0)];
        call.slot(2) = faults[call.slot(0)];
        return 0;
    };
    const std::string test = get("tools_vct.html");
    EXPECT_LT(test.find("Connected, 100Mbps, full-duplex"),
              test.find("Connected, 10Mbps, half-duplex"));
    EXPECT_EQ(occurrences(test, "<img src=W_link.gif width=223 height=35 border=0>"), 2U);

    EXPECT_THAT(get("lan1_m.htm"), HasSubstr("Disconnected, Cable short at 2.5 meters away"));
    EXPECT_THAT(get("lan2_m.htm"), HasSubstr("Disconnected, No cable detected"));
    EXPECT_THAT(get("lan3_m.htm"), AllOf(HasSubstr("G_link.gif"), HasSubstr("10Mbps, half")));
    EXPECT_THAT(get("wan_m.htm"), AllOf(HasSubstr("G_nolink.gif"), HasSubstr("No cable detected")));
}

TEST_F(StatusPages, StationsAreListedInLocalTime) {
    record.timeCfgParam.timeZone = "+05:30";
    fake::radio.stations.assign(stationLimit, {fake::clock.start, {2, 0xab, 0, 0, 0, 1}});
    const std::string page = get("st_wireless.html");
    EXPECT_EQ(occurrences(page, ">Mon Jan  1 05:30:00 2024\n</font></b></td><td colspan=2><b>"),
              64U);
    EXPECT_THAT(page, HasSubstr(">02:AB:00:00:00:01<"));

    post("st_wireless.cgi", "chl=1&language=1", userLogin);
    EXPECT_EQ(savedRecord().dhcpsCfgParam.language_type, 1);
}

TEST_F(StatusPages, ASignalLevelOutOfRangeIsNone) {
    for (const auto& [stored, shown] : {std::pair{"10", 10}, {"11", 0}, {"-1", 0}, {"x", 0}}) {
        publishFile(signalLevelFile, stored);
        EXPECT_THAT(get("wsignal.htm"), HasSubstr(format("level = %d;", shown)));
    }
}

class LogPages : public WithPages {
protected:
    LogPages() { cfg.log_module = LOG_SYSTEM | LOG_NEW_CONNECTION; }

    static void fill(uint32_t module, std::string_view text, uint32_t start = 0) {
        constexpr uint32_t size = 1000;
        const MappedLog ring = map_log_buffer(module);
        ASSERT_TRUE(ring);
        *ring = {size, start, static_cast<uint32_t>((start + text.size()) % size)};
        for (const char c : text) ring->text[start++ % size] = c;
    }

    // Seen as the user account, to which the viewer is open.
    static std::vector<std::string> rowsAfter(std::string_view pairs) {
        EXPECT_THAT(post("st_log.cgi", pairs, userLogin), leadsTo("st_log.html"));
        const std::string page = get("st_log.html", userLogin);
        constexpr std::string_view start =
            "<tr><td colspan=2><font face=Arial size=2 color=#000000>";
        std::vector<std::string> rows;
        for (size_t at = page.find(start); at != page.npos; at = page.find(start, at)) {
            at += start.size();
            rows.push_back(page.substr(at, page.find("</font></td></tr>", at) - at));
        }
        return rows;
    }
};

TEST_F(LogPages, EachLineIsOneRowAlsoWhenItIsBlankOrWraps) {
    fill(LOG_SYSTEM, "one\r\n\nwrapped <b>\nlast\nunfinished", 990);
    EXPECT_THAT(rowsAfter(""), ElementsAre("one", "", "wrapped &lt;b&gt;", "last"));
    EXPECT_THAT(rowsAfter("clear=1&log_type=0"), IsEmpty());
    EXPECT_THAT(get("st_log.html"), HasSubstr(">0/0<"));
}

TEST_F(LogPages, TwentyLinesMakeAPage) {
    std::string text;
    for (int line = 0; line < 45; ++line) appendf(text, "%d\n", line);
    fill(LOG_SYSTEM, text);

    EXPECT_THAT(rowsAfter("current_page=3&log_type=0"), ElementsAre("40", "41", "42", "43", "44"));
    EXPECT_THAT(get("st_log.html"), HasSubstr(">1/3<"));
    EXPECT_EQ(rowsAfter("current_page=2").size(), 20U);
    EXPECT_THAT(rowsAfter("current_page=-1"), IsEmpty());
    EXPECT_THAT(rowsAfter("log_type=1"), ElementsAre("This Log message is disabled."));
    EXPECT_EQ(rowsAfter("current_page=3&log_type=0").at(0), "0");
}

TEST_F(LogPages, AKernelRingHasATagBeforeEachRecord) {
    EXPECT_THAT(rowsAfter("log_type=3"), ElementsAre("No Message."));

    publishFile(fake::kernelMemoryFile, std::string(0x6000, '\0'));
    fake::kernelLists[logRingList] = "0 0 0 0 1010\n";
    using namespace std::string_view_literals;
    fill(LOG_NEW_CONNECTION, "0first\n\0xsecond\nthird\n\0"sv);
    EXPECT_THAT(rowsAfter("log_type=3"), ElementsAre("first", "second", "third"));
    EXPECT_FALSE(map_log_buffer(LOG_ACL));
}

TEST_F(LogPages, ADamagedRingIsReadWithinItsBounds) {
    const auto ring = std::make_unique<LogRing>();
    for (const uint32_t size : {0U, 7U, UINT32_MAX}) {
        for (const auto& [start, end] : {std::pair{0U, UINT32_MAX}, {UINT32_MAX, 3U}}) {
            *ring = {size, start, end};
            EXPECT_LE(ring->contents().size(), std::min<size_t>(size, ring->text.size()));
        }
    }
}

TEST_F(LogPages, TheSystemLogSwitchStartsAndStopsItsDaemons) {
    record.logCfgParam[0].module = LOG_ACL | LOG_DOS;
    accept("st_log_settings.cgi", "type1=1&type3=16");
    EXPECT_EQ(savedRecord().logCfgParam[0].module, LOG_SYSTEM | LOG_NEW_CONNECTION);

    Forked syslogd([] { return pause(); });
    publishFile("/var/run/syslogd.pid", std::to_string(syslogd.pid()));
    accept("st_log_settings.cgi", "type1=1");
    EXPECT_THAT(fake::programs.lines, ElementsAre("/bin/syslogd &", "/bin/klogd &"));

    accept("st_log_settings.cgi", "");
    ASSERT_FALSE(fileExists("/var/run/syslogd.pid"));
    EXPECT_EQ(syslogd.wait(), -1);
}

}  // namespace
}  // namespace qm7
