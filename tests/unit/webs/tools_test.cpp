// The forms of the Tools menu.
#include "base/file.h"
#include "base/strings.h"
#include "web_fixture.h"
#include "webs/template/var_entry.h"

namespace qm7 {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using Tools = WithWebServer;

TEST_F(Tools, ANewPasswordHoldsFromTheNextRequest) {
    record.mgmtCfgParam[userRow].password = "kept";
    restartServer();
    const std::string pairs = concat("admPass1=a:b&userPass1=", DisplayPassword.substr(0, 15),
                                     "&hEnable=1&ip=198.51.100.0&mask=255.255.255.0&port=40000");
    EXPECT_THAT(post("tools_admin.cgi", pairs), HasSubstr("Settings Saved"));

    const auto saved = savedRecord().mgmtCfgParam;
    EXPECT_EQ(saved[adminRow].password, "a:b");
    EXPECT_EQ(saved[userRow].password, "kept");
    EXPECT_EQ(saved[adminRow].remoteMgmtIp, Ipv4(198, 51, 100, 0));
    EXPECT_EQ(saved[adminRow].remoteMgmtPort, 40000);
    EXPECT_THAT(get("tools_admin.html"), HasSubstr("401 Unauthorized"));
    EXPECT_THAT(get("tools_admin.html", "Basic YWRtaW46YTpi"),
                AllOf(HasSubstr("value=\"40000\""), Not(HasSubstr("\"a:b\""))));
}

TEST_F(Tools, TheAdministrationPageRefusesALongPasswordAndATakenPort) {
    record.serverpCfgParam[0] = {};
    ServerpCfgParam& server = record.serverpCfgParam[0][0];
    server = {.wanPortStart = 8000, .wanPortFinish = 8100, .protocol = PROTOCOL_TCP, .enable = 1};
    server.name = "<web>";
    restartServer();
    const RomeCfgParam before = record;

    EXPECT_THAT(post("tools_admin.cgi", "admPass1=x&userPass1=1234567890123456"),
                HasSubstr("The password is too long."));
    EXPECT_THAT(post("tools_admin.cgi", "admPass1=x&hEnable=1&port=8100&ip=1.2.3.4&mask=0.0.0.0"),
                HasSubstr("Port range conflict with \"&lt;web&gt;\"."));
    EXPECT_TRUE(sameBytes(record, before));
    EXPECT_EQ(cfg.account[adminRow].password, "");

    EXPECT_THAT(post("tools_admin.cgi", "hEnable=0&port=8100"), HasSubstr("Settings Saved"));
    EXPECT_THAT(post("tools_admin.cgi", "hEnable=1&port=8101&ip=10.0.0.0&mask=255.0.0.0"),
                HasSubstr("Settings Saved"));
}

TEST_F(Tools, TheTimePageStoresOnlyTheChosenSource) {
    const std::string date = "&year=2030&mon=2&day=3&hour=4&min=5";
    post("tools_time.cgi", "time_zone=030%2B05:30&time_type=0&ntp=a.test&daylight=1" + date);
    TimeCfgParam saved = savedRecord().timeCfgParam;
    EXPECT_EQ(saved.timeZoneIndex, 30u);
    EXPECT_EQ(saved.ntpServer1, "a.test");
    EXPECT_NE(saved.years, 2030);
    EXPECT_EQ(saved.daylight, 256);
    EXPECT_EQ(readFile("/var/TZ"), "std-05:30\n");
    fake::clock.set(0);
    EXPECT_THAT(get("tools_time.html"), HasSubstr("Thu Jan  1 05:30:00 1970\n (GMT + 05:30)"));

    post("tools_time.cgi", "time_type=1&ntp=b.test" + date);
    saved = savedRecord().timeCfgParam;
    EXPECT_EQ(saved.ntpServer1, "a.test");
    EXPECT_THAT(fake::programs.lines, Contains("date 020304052030"));
}

TEST_F(Tools, AMalformedZoneKeepsTheStoredOne) {
    const TimeCfgParam before = record.timeCfgParam;
    for (const char* zone : {"", "1", "001", "0x1-12:00", "001-12:0", "001-12:00;x", "001+12:00"}) {
        post("tools_time.cgi", concat("zone_index=99&time_zone=", zone));
        EXPECT_EQ(record.timeCfgParam.timeZone, before.timeZone) << zone;
        EXPECT_EQ(record.timeCfgParam.timeZoneIndex, before.timeZoneIndex) << zone;
        EXPECT_EQ(cfg.zone_index, before.timeZoneIndex) << zone;
    }
}

TEST_F(Tools, DynamicDnsKeepsItsPasswordAndALongHostName) {
    const std::string host(63, 'h');
    post("tools_ddns.cgi", "ddnsEnable=1&ddns_server=1&ddns_user=me&ddns_pass=s3cret");
    post("tools_ddns.cgi", concat("ddns_host=", host, "&ddns_pass=", DisplayPassword));
    EXPECT_EQ(savedRecord().ddnsCfgParam.Rhostname, host);
    EXPECT_THAT(readFile("/var/ddns.conf").value_or(""), HasSubstr("easydns\nuser=me:s3cret\n"));
    EXPECT_THAT(get("tools_ddns.html"), Not(HasSubstr("s3cret")));
}

TEST_F(Tools, TheMiscellaneousSwitchesLeaveOtherGatewaysAlone) {
    record.algCfgParam[0].algList = 0x11;
    post("tools_misc.cgi", "hEnable=1&upnp=0&pptp_pt=0&ipsec_pt=1&multicast_pt=1");
    const RomeCfgParam saved = savedRecord();
    EXPECT_EQ(saved.algCfgParam[0].algList, 0x12u);
    EXPECT_EQ(saved.natCfgParam.pptpPassthru, 0);
    EXPECT_EQ(saved.upnpCfgParam.enable, 0u);
    EXPECT_EQ(saved.mgmtCfgParam[adminRow].remoteIcmpEnable, 1);
    EXPECT_TRUE(restartWasOrdered());
}

TEST_F(Tools, PingRunsOnlyPlainTargets) {
    for (const std::string& target : std::initializer_list<std::string>{
             "", "-f", "a+b", "a;reboot", "a%0Ab", "a_b", std::string(64, 'a')}) {
        EXPECT_THAT(post("ping.cgi", "ip=" + target), HasSubstr("Invalid IP address")) << target;
    }
    EXPECT_THAT(fake::programs.lines, IsEmpty());

    publishFile("/var/run/ping.txt", "an earlier result\n");
    EXPECT_THAT(post("ping.cgi", "ip=a-1.test"), HasSubstr("ping a-1.test fail\n<br>"));
    EXPECT_THAT(fake::programs.lines, testing::ElementsAre("ping -f -c 4 a-1.test"));
}

TEST_F(Tools, PingWaitsForItsResultAndShowsItAsText) {
    publishFile("/var/run/ping.pid", "1");
    const auto started = fake::clock.slept;
    fake::clock.afterSleep = [&] {
        if (fake::clock.slept - started < std::chrono::seconds(3)) return;
        publishFile("/var/run/ping.txt", "from <b>\nlast\n--END--\nbeyond\n");
        removeFile("/var/run/ping.pid");
    };
    EXPECT_THAT(post("ping.cgi", "ip=10.0.0.1"),
                AllOf(HasSubstr("from &lt;b&gt;\n<br>last\n<br>"), Not(HasSubstr("--END--"))));
    EXPECT_FALSE(fileExists("/var/run/ping.txt"));
}

TEST_F(Tools, ALanguageChangeStoresNothingElseAndSpeaksAfterTheRestart) {
    post("tools_ddns.cgi", "chl=1&language=1&ddns_user=ignored");
    EXPECT_THAT(get("tools_ddns.html"), HasSubstr("tools_lang_fr.js"));
    EXPECT_TRUE(restartWasOrdered());
    record = savedRecord();
    EXPECT_NE(record.ddnsCfgParam.username, "ignored");
    restartServer();
    EXPECT_THAT(post("tools_ddns.cgi", ""), HasSubstr("Paramètres enregistrés"));

    post("tools_vct.cgi", "chl=1");
    EXPECT_EQ(record.dhcpsCfgParam.language_type, 1);
    EXPECT_EQ(post("tools_vct.cgi", "chl=-1&language=2"), "");
    // Only -1, 0 or 1 and one of the four languages: refused, and the French stays.
    for (const char* pairs : {"chl=2&language=2", "chl=1&language=7", "chl=1abc&language=-254"}) {
        EXPECT_THAT(post("tools_vct.cgi", pairs),
                    HasSubstr("Un champ contient une valeur que la page ne propose pas."));
        EXPECT_EQ(record.dhcpsCfgParam.language_type, 1);
    }

    post("tools_misc_lang.cgi", "chl=1&language=3");
    restartServer();
    EXPECT_THAT(post("tools_ddns.cgi", ""), HasSubstr("Configuración guardada"));
}

TEST_F(Tools, AFailedSaveIsReportedAndRestartsNothing) {
    breakFlash();
    for (const char* form : {"tools_admin.cgi", "tools_time.cgi", "tools_ddns.cgi",
                             "tools_misc.cgi", "tools_lang.cgi", "restore.cgi"}) {
        for (const char* pairs : {"", "chl=1&language=0"}) {
            EXPECT_THAT(post(form, pairs), AllOf(HasSubstr("writing to flash memory failed"),
                                                 Not(HasSubstr("Settings Saved"))))
                << form;
        }
    }
    EXPECT_FALSE(restartWasOrdered());
}

}  // namespace
}  // namespace qm7
