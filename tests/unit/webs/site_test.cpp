// Requests for files, downloads and forms, and who may make them.
#include <set>

#include "base/file.h"
#include "base/strings.h"
#include "support/fake_radio.h"
#include "web_fixture.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/site/resources.h"
#include "webs/template/render.h"

namespace qm7 {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

using Site = WithWebServer;

int statusOf(const std::string& reply) {
    return leadingNumber(reply.substr(std::min(reply.find(' '), reply.size())));
}

TEST_F(Site, EveryRegisteredPageAndFormHasItsFile) {
    for (const PageVariables& page : pageVariables) EXPECT_TRUE(findFile(page.name)) << page.name;
    for (const HPCgiEntry& form : HPCgiTable) EXPECT_TRUE(findFile(form.page)) << form.name;
}

TEST_F(Site, EveryMarkerAndFormOfATemplateIsRegistered) {
    for (const HPFileEntry& file : HPFiles()) {
        for (std::string_view tag : split(file.data, '<')) {
            const auto after = [&](std::string_view key) {
                return tag.substr(tag.find(key) + key.size());
            };
            if (tag.starts_with("!-- insert ") || tag.starts_with("!-- repeat ")) {
                EXPECT_TRUE(GetVarEntry(file.vars, after("name="))) << file.name << ": " << tag;
            } else if (tag.starts_with("form ") && contains(tag, "action=\"")) {
                const std::string_view action = split(after("action=\""), '"')[0];
                EXPECT_EQ(std::ranges::count(HPCgiTable, action, &HPCgiEntry::name), 1) << action;
            }
        }
    }
}

TEST_F(Site, PagesNeedAnAccountAndTheirScriptsAndImagesDoNot) {
    const std::set<std::string_view> openPages = {"wsignalnum.htm", "signalstatus.htm"};
    int refusals = 0;
    for (const HPFileEntry& file : HPFiles()) {
        const bool isProtected = contains(file.name, ".htm") && !openPages.contains(file.name);
        EXPECT_EQ(statusOf(get(file.name, "")), isProtected ? 401 : 200) << file.name;
        refusals += isProtected;
    }
    EXPECT_EQ(refusals, 78);
    for (const HPCgiEntry& form : HPCgiTable) {
        EXPECT_EQ(statusOf(get(form.name, "")), 401) << form.name;
        EXPECT_EQ(statusOf(post(form.name, "chl=1", "")), 401) << form.name;
    }
    EXPECT_THAT(fake::programs.lines, testing::IsEmpty());
}

TEST_F(Site, TheUserAccountChangesNothing) {
    const std::set<std::string_view> openForms = {"do_connect.cgi", "do_disconnect.cgi",
                                                  "reboot.cgi",     "reboot_wizard.cgi",
                                                  "st_log.cgi",     "st_wireless.cgi"};
    const RomeCfgParam before = record;
    for (const HPCgiEntry& form : HPCgiTable) {
        if (openForms.contains(form.name)) continue;
        for (const char* pairs : {"chl=1&language=2", "admPass1=x&ip=1.2.3.4&upnp=0&eng=1"}) {
            std::string reply = post(form.name, pairs, userLogin);
            if (form.name.starts_with("wizard")) reply = get("wizard_m.htm", userLogin);
            EXPECT_THAT(reply, HasSubstr("Only <b>admin</b> account")) << form.name;
        }
    }
    EXPECT_TRUE(sameBytes(record, before));
    EXPECT_THAT(fake::programs.lines, testing::IsEmpty());
    EXPECT_THAT(fake::theSwitch.commands, testing::IsEmpty());
}

TEST_F(Site, Credentials) {
    record.mgmtCfgParam[adminRow].password = "a:b";
    restartServer();
    const struct {
        const char* login;
        int page, settings;
    } cases[] = {
        {"Basic YWRtaW46YTpi", 200, 200},  // admin:a:b
        {"Basic  YWRtaW46YTpi", 200, 200}, {"basic YWRtaW46YTpi", 401, 401},
        {"Basic QURNSU46YTpi", 401, 401},  // ADMIN:a:b
        {"Basic YWRtaW46YQ==", 401, 401},  // admin:a
        {"Basic YWRtaW46", 401, 401},      // admin:
        {"Basic dXNlcjo=", 200, 401},      // user:
        {"Basic dXNlcg==", 401, 401},      // user
        {"Basic dXNlcjphOmI=", 401, 401},  // user:a:b
    };
    for (const auto& [login, page, settings] : cases) {
        EXPECT_EQ(statusOf(get("tools_admin.html", login)), page) << login;
        EXPECT_EQ(statusOf(get("CONFIG.BIN", login)), settings) << login;
    }

    record.mgmtCfgParam[adminRow].name.clear();
    restartServer();
    EXPECT_EQ(statusOf(get("CONFIG.BIN", "Basic dXNlcjphOmI=")), 200);
}

TEST_F(Site, TheHostNameCannotBreakOutOfTheRealm) {
    record.dhcpcCfgParam.host_name = "a\"b\\\r\nSet-Cookie: c";
    restartServer();
    EXPECT_THAT(get("", ""),
                HasSubstr("\r\nWWW-Authenticate: Basic realm=\"QM7 a\\\"b\\\\Set-Cookie: c\"\r\n"));
}

TEST_F(Site, OnlyStaticFilesAreDatedAndCached) {
    const auto ifCached = [](const char* file, const char* time) {
        return exchange(concat("GET /", file, " HTTP/1.0\nAuthorization: ", adminLogin,
                               "\nIf-Modified-Since: Tue, 21 Nov 2006 ", time, " GMT\n\n"));
    };
    EXPECT_EQ(statusOf(ifCached("public.js", "07:11:00")), 304);
    EXPECT_EQ(statusOf(ifCached("public.js", "07:11:01")), 200);
    for (const char* file : {"tools_admin.html", "layer3forwarding.xml", "CONFIG.BIN"}) {
        EXPECT_THAT(ifCached(file, "07:11:00"),
                    testing::AllOf(HasSubstr(" 200 OK\r\n"), Not(HasSubstr("Last-Modified:"))));
    }
}

TEST_F(Site, AFormRunsOnlyWithItsWholeBody) {
    const std::string head = concat("POST /restart.cgi HTTP/1.0\r\nAuthorization: ", adminLogin);
    EXPECT_EQ(exchange(head + "\r\nContent-Length: 9\r\n\r\nshort"), "");
    EXPECT_EQ(post("restart.cgi", std::string(4096, 'a')), "");
    EXPECT_EQ(statusOf(exchange(head + "\r\nContent-Length: -9\r\n\r\nshort")), 400);
    EXPECT_FALSE(restartWasOrdered());

    EXPECT_EQ(statusOf(post("restart.cgi", "a=" + std::string(4093, 'a'))), 200);
    EXPECT_TRUE(restartWasOrdered());
}

TEST_F(Site, APostedBodyReplacesTheQuery) {
    get("tools_ddns.cgi?ddns_user=by+get");
    EXPECT_EQ(record.ddnsCfgParam.username, "by get");
    post("tools_ddns.cgi?ddns_user=ignored", "ddns_host=h");
    EXPECT_EQ(record.ddnsCfgParam.username, "by get");
}

TEST_F(Site, AHeadMayHave4999Bytes) {
    const auto headOfSize = [](size_t size) {
        std::string head = "GET /bullet.gif HTTP/1.1\r\nCookie: ";
        head.resize(size - 4, 'x');
        return head + "\r\n\r\n";
    };
    EXPECT_EQ(statusOf(exchange(headOfSize(4999))), 200);
    EXPECT_EQ(statusOf(exchange(headOfSize(5000))), 400);
}

TEST_F(Site, AReplyPageShowsElevenMessagesOnce) {
    AddMsg(Msg::AllowModeNeedsMac);
    AddMsg(Msg::WrongLengthOfKey, {2, 13});
    AddMsg(Msg::NamedEntryDeleted, {"<i>%s"});
    for (int i = 4; i <= 12; ++i) AddMsg(format("line %d", i));
    EXPECT_THAT(get("back1.htm"),
                testing::AllOf(HasSubstr("\"only <b>allow</b> mode\" can't be set.<br>"
                                         "Key 2 is wrong, the legal key length is 13<br>"
                                         "&lt;i&gt;%s has been deleted.<br>line 4<br>"),
                               HasSubstr("line 11<br>"), Not(HasSubstr("line 12"))));
    EXPECT_THAT(get("back1.htm"), Not(HasSubstr("line 4")));
}

TEST_F(Site, TheLinkResultFollowsTheWanAddress) {
    EXPECT_THAT(get("do_connect.cgi", userLogin), HasSubstr("Connection failed."));
    EXPECT_THAT(get("do_disconnect.cgi", userLogin), HasSubstr("Disconnection Succeed."));
    record.ifCfgParam[0].ipAddr = {10, 1, 2, 3};
    EXPECT_THAT(get("do_connect.cgi", userLogin), HasSubstr("Connection Succeed."));
    EXPECT_THAT(get("do_disconnect.cgi", userLogin), HasSubstr("Disconnection failed."));
}

TEST(PostCommand, IsTheFirstOfTheListThatWasPosted) {
    WebVar request;
    EXPECT_EQ(GetPostCommand(request), PostCommand::None);
    request.pairs = decodeForm("bpalogout=1&renew=Renew&RELEASE=Release", 3).value();
    EXPECT_EQ(GetPostCommand(request), PostCommand::Release);
}

TEST_F(Site, TheDeviceReportListsVersionsRadioAndCards) {
    record.dhcpcCfgParam.cmacValid = 1;
    record.dhcpcCfgParam.cloneMac = {2, 0, 0, 0xAB, 0, 9};
    record.wlanCfgParam[0].enable = 1;
    record.wlanCfgParam[0].ssid = "my net";
    restartServer();
    fake::radio.domain = 0x10037;
    publishFile("/var/cardinfo",
                "Type = None\nName = \nPID  = 0001\nVID  = 0002\n"
                "Type = CARD\nName = a_name_of_over_19_characters\nPID  = 0003\nVID  = 0004\n"
                "Type = PDA\n");
    EXPECT_EQ(bodyOf(get("CHKLST.TXT", "")),
              "F/W = PZ4008, Build:0034\nDate = Tue, 21 Nov 2006\nSDK = 0.6.5-2\nROME Drive = 3.6\n"
              "LAN MAC = 00-00-00-00-00-00\nWAN MAC = 02-00-00-ab-00-09\n"
              "AR5 Wlan MAC = 02-4b-37-00-00-20\nAR5 F/W = 1.0\nAR5 Domain = 0x10037, ETSI1_WORLD\n"
              "AR5 SSID = my net\n"
              "Type = None\nName = \nPID = 0001\nVID = 0002\n"
              "Type = CARD\nName = a_name_of_over_19_c\nPID = 0003\nVID = 0004\n");

    fake::radio.firmware.reset();
    EXPECT_THAT(get("CHKLST.TXT"), EndsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
    cfg.wireless.enable = 0;
    EXPECT_THAT(get("CHKLST.TXT"), HasSubstr("ab-00-09\nType = None"));
}

TEST_F(Site, TheModelHoldsWhatTheRecordHolds) {
    record.wlanCfgParam[0].passphrase = std::string(64, 'f');
    record.ddnsCfgParam.Rhostname = std::string(63, 'h');
    record.pppoeCfgParam[0].silentTimeout = 599;
    record.l2tpCfgParam.silentTimeout = 600;
    record.serverpCfgParam[0] = {};
    record.serverpCfgParam[0][0].wanPortStart = record.serverpCfgParam[0][2].wanPortStart = 80;
    record.aclCfgParam[0] = {};
    record.aclCfgParam[0][0].src_end_ip = record.aclCfgParam[0][0].dst_end_ip = hostMask;
    record.aclCfgParam[0][1].src_end_ip = hostMask;
    record.ifCfgParam[0].ipAddr = {10, 0, 0, 1};
    restartServer();

    EXPECT_EQ(cfg.wireless.wpapsk.size(), 64u);
    EXPECT_EQ(cfg.ddns_host.size(), 63u);
    EXPECT_EQ(cfg.pppoe_idle, 9u);
    EXPECT_EQ(cfg.l2tp_idle, 10u);
    EXPECT_EQ(cfg.vs_num, 2u);
    EXPECT_EQ(cfg.rule_num, 1u);
    EXPECT_EQ(cfg.wan_ip, Ipv4(10, 0, 0, 1));
    EXPECT_TRUE(record.ifCfgParam[0].ipAddr.isZero());
}

}  // namespace
}  // namespace qm7
