#include <gmock/gmock.h>

#include "base/pid_file.h"
#include "base/signals.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvURLFilter.h"
#include "bvss/bvURLFilterStatistic.h"
#include "bvss/bvdpMsgComposer.h"
#include "bvss/bvrqRequestQueue.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "platform/clock.h"
#include "support/fakes.h"
#include "support/parental_fixture.h"
#include "webs/parental/endpoint.h"

namespace qm7 {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr char noReply[] = "(no reply)";

class Endpoints : public WithParentalControls {
protected:
    Endpoints() {
        setFilter({{"superuser_pass", "5ecre7"},   {"idle_timeout", "600"},
                   {"user0_name", "kid"},          {"user0_status", "0"},
                   {"user0_pass", "01d"},          {"user1_name", "kid"},
                   {"user1_status", "1"},          {"user1_pass", "c0de"},
                   {"user1_catetory_preset", "0"}, {"user2_name", "kid"},
                   {"user2_status", "1"},          {"user2_pass", "1a7e"},
                   {"user2_catetory_preset", "0"}, {"user4_catetory_preset", "0"},
                   {"user3_name", "<Ann> Lee"},    {"user3_status", "1"},
                   {"user3_pass", "a11"},          {"user3_catetory_preset", "4"},
                   {"user4_name", "nopass"},       {"user4_status", "1"},
                   {"user5_name", "off"},          {"user5_status", ""},
                   {"user5_pass", "0ff"},          {"url_filter_host", "127.0.0.1"},
                   {"deny_on_error", "1"}});
    }

    static void setFilter(const Params& params) {
        setParams("url_filtering", params);
        bvLoadUrlFilterConf(bvConfFile);
    }

    template <auto handler>
    static std::string post(std::string_view body, const Pc& pc = pc1) {
        return handler({pc.ip, body, static_cast<int>(body.size())}).value_or(noReply);
    }
    static std::string logon(std::string_view body, const Pc& pc = pc1) {
        return post<bvLogonCgi>(body, pc);
    }
    static std::string report(std::string_view body, const Pc& pc = pc1) {
        return post<get_report>(body, pc);
    }

    static std::string identityOf(const Pc& pc, std::string_view name = "den") {
        return identityAt(pc, pc.ip.str(), name);
    }
    static std::string identityAt(const Pc& pc, std::string_view ip,
                                  std::string_view name = "den") {
        return concat("&IP=", ip, "&HostName=", name, "&MAC=", MacToStr(pc.mac));
    }
    static std::string scanOf(const Pc& pc, std::string_view lists = {}) {
        return concat("action=put", identityOf(pc),
                      "&MSPATCH_COUNT=1&TROJAN_COUNT=2&NETSHARE_COUNT=3&AVSOFT_COUNT=4"
                      "&SPYWARE_COUNT=%35&SCAN_DATE=1700000000",
                      lists);
    }

    // With no rating service, only an override lets a site through.
    static bool mayBrowse() {
        UrlFilterConfig config;
        CopyUrlConfToLocal(config);
        LanClient client(pc1.ip);
        RatingResult rating;
        return bvURLFilter(client, {.target = "/", .host = "a.test"}, config, rating) ==
               FilterResult::Allow;
    }
};

TEST(FindKeyValue, MatchesWholeNamesOnly) {
    using namespace std::literals;
    const std::tuple<std::string_view, std::optional<std::string_view>> cases[] = {
        {"S=1&x=2", "1"},
        {"x=2&S=a%20b\r\n", "a%20b"},
        {"S=&x=2", ""},
        {"AS=1&S=2", "2"},
        {"AS=1\r\nS=2", "2"},
        {"AS=1", std::nullopt},
        {"x=S=1", std::nullopt},
        {"s=1", std::nullopt},
        {"S", std::nullopt},
        {"x=1\0&S=2"sv, "2"},
        // A zero byte stays in its value, for the value's reader to refuse, and cuts nothing.
        {"S=a\0b&x=2"sv, "a\0b"sv},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(find_key_value(text, "S"), value) << text;
}

TEST_F(Endpoints, ADiscoveryQueryOfTheRightSizeIsAnsweredAlikeForEveryPc) {
    bvci_SetAV(pc1.identity(), {.agentAnswered = 1});
    const BvdpDQM query = bvdpx_PrepareDQM();
    const std::string bytes(asText(bytesOf(query)));
    const BvdpDRM anonymous = bvdpx_PrepareDRM(Ipv4{}, "", "");
    EXPECT_EQ(post<get_router_info>(bytes), asText(bytesOf(anonymous)));
    for (const std::string& wrong : {bytes.substr(0, 131), bytes + "x", std::string(132, 'x')}) {
        EXPECT_EQ(post<get_router_info>(wrong), noReply);
    }
}

TEST_F(Endpoints, TheBuildReportNamesTheRouterAndItsDashboard) {
    const std::string id = bvGetBoxID();
    EXPECT_EQ(post<get_router_build>("GetBuildVersion, please"),
              concat("[routerversion]\r\nversion=1.1\r\nbuild=1019/0034\r\nconfigurl=192.168.0.1/"
                     "\r\nvid=QVN2203718\r\nboxid=",
                     id, "\r\nurl=http://dashboard.brisvane.example/dashboard/redirect.aspx?BOXID=",
                     id, "&VID=QVN2203718"));
    setParams("summary", {{"box_action_url", "http://own.test/"}});
    EXPECT_THAT(post<get_router_build>("GetBuildVersion"), EndsWith("\r\nurl=http://own.test/"));
    EXPECT_EQ(post<get_router_build>("getbuildversion"), noReply);
}

TEST_F(Endpoints, AFailedLogonSaysWhyAndStartsNoSession) {
    const std::string parent = "from=dashboard_perrouter&passwd=5ecre7";
    const std::string user = "from=dashboard_peruser&valid_time=60";
    const std::pair<std::string, std::string> cases[] = {
        {"from=dashboard_perrouter&passwd=", "ERROR=2"},
        {"from=dashboard_perrouter&passwd=5ECRE7&valid_time=60", "PASSERROR"},
        {parent + "&valid_time=86401", "ERROR=6"},
        {parent + "&valid_time=-1", "ERROR=6"},
        {parent + "&valid_time=4294967296", "ERROR=6"},
        {parent + "&valid_time=soon", "ERROR=6"},
        {parent + "&valid_time=", "ERROR=6"},
        {parent, "ERROR=6"},
        {"from=dashboard_peruser&username=kid&passwd=c0de", "ERROR=6"},
        {user + "&passwd=c0de", "ERROR=8"},
        {user + "&username=kid", "ERROR=2"},
        {user + "&username=Kid&passwd=c0de", "ERROR=7"},
        {user + "&username=off&passwd=0ff", "ERROR=7"},
        {user + "&username=nopass&passwd=x", "ERROR=3"},
        {user + "&username=kid&passwd=01d", "PASSERROR"},
        {user + "&username=kid&passwd=f00", "PASSERROR"},
        // A name that does not decode is matched neither cut nor as it came.
        {user + "&username=kid%00&passwd=c0de", "ERROR=7"},
        {user + "&username=kid%00zzz&passwd=c0de", "ERROR=7"},
        {user + "&username=ki%zz&passwd=c0de", "ERROR=7"},
        {user + "&username=kid%&passwd=c0de", "ERROR=7"},
        {"from=dashboard&passwd=5ecre7&valid_time=60", ""},
        {"passwd=5ecre7&valid_time=60", ""},
    };
    for (const auto& [body, answer] : cases) {
        EXPECT_EQ(logon(body), answer) << body;
        EXPECT_TRUE(isAllZero(pc1.record().parental)) << body;
    }

    // An account that the filter's record leaves out, for a status or a key it cannot use, is none.
    for (const auto& [key, value] :
         {std::pair{"user1_status", "2"}, {"user1_status", "-1"}, {"user1_catetory_preset", "9"}}) {
        setFilter({{"user1_status", "1"}, {"user1_catetory_preset", "0"}, {"user2_status", "0"}});
        setFilter({{key, value}});
        EXPECT_THAT(bvGetUserOptions(), Not(HasSubstr(">kid<"))) << key << "=" << value;
        EXPECT_EQ(logon(user + "&username=kid&passwd=c0de"), "ERROR=7") << key << "=" << value;
        EXPECT_TRUE(isAllZero(pc1.record().parental)) << key << "=" << value;
    }
    setFilter({{"user1_catetory_preset", "0"}});
    EXPECT_EQ(logon(user + "&username=kid&passwd=c0de"), "OK");

    const std::string good = parent + "&valid_time=86400";
    EXPECT_EQ(logon(good, stranger), "ERROR=5");
    for (uint8_t number = 1; number < maxClients; ++number)
        bvci_SetAV(pcNumber(number).identity(), {});
    EXPECT_EQ(logon(good, pc2), "ERROR=4");
    EXPECT_EQ(logon(good), "OK");
    removeFile(bvConfFile);
    EXPECT_THAT(logon("from=superuser&passwd=5ecre7"),
                AllOf(HasSubstr("<title>Logout Error</title>"), HasSubstr("Internal Error: 1")));
}

TEST_F(Endpoints, ANewPcGetsARecordAndAQueryAndAKnownOneKeepsItsState) {
    signal(SIG_DISCOVERY_REQUEST, SIG_IGN);
    ASSERT_TRUE(writePidFile(bvdpdPidFile) && SetupshareMem(true) >= 0);
    bvci_SetAV(pc2.identity(), {.status = AvStatus::CurrentAv});
    for (const Pc& pc : {pc2, pc1}) logon("from=user&username=kid&passwd=c0de", pc);

    EXPECT_EQ(pc1.record().times.firstSeen, wallClock());
    EXPECT_EQ(pc2.record().av.status, AvStatus::CurrentAv);
    EXPECT_EQ(bvrq_GetLastItem().value_or(MessageItem{}).address, pc1.ip.str());
    EXPECT_FALSE(bvrq_GetLastItem());
}

TEST_F(Endpoints, TheFormAndTheIdleTimeoutDecideHowLongASessionLasts) {
    const auto sessionAfter = [](std::string_view body) {
        logon(body);
        const ClientParental session = pc1.record().parental;
        EXPECT_EQ(session.logonTime, wallClock());
        EXPECT_EQ(session.lastActivity, wallClock());
        sleepFor(5s);
        return std::tuple(session.userName.str(), session.userIndex.value(), session.mode.value(),
                          session.validTime.value());
    };
    using enum SessionMode;
    const std::string timed = "from=useroverride&username=%3CAnn%3E+Lee&passwd=a11&valid_time=1800";
    const std::string ordinary = "from=user&username=kid&passwd=c0de&valid_time=5";
    EXPECT_EQ(sessionAfter(timed), std::tuple("<Ann> Lee", 3, ValidTime, 1800));
    EXPECT_EQ(sessionAfter(ordinary), std::tuple("kid", 1, IdleTimeout, 0));
    EXPECT_EQ(sessionAfter("from=dashboard_peruser&username=<Ann> Lee&passwd=a11&valid_time=0"),
              std::tuple("<Ann> Lee", 3, ValidTime, 0));
    {
        const BvcfgFile file(bvConfFile, BvcfgMode::Write);
        bvcfg_del_param(file, "url_filtering", "idle_timeout");
        ASSERT_EQ(bvcfg_flush(file), 0);
    }
    EXPECT_EQ(sessionAfter(ordinary), std::tuple("kid", 1, NoLimit, 0));
}

TEST_F(Endpoints, AnAccountAnswersToTheNameThatTheLoginListOffers) {
    const std::string whole = "a name too long for the login list, 37";
    const std::string listed = whole.substr(0, 32);
    setFilter({{"user6_name", whole},
               {"user6_status", "1"},
               {"user6_pass", "10n9"},
               {"user6_catetory_preset", "0"}});
    ASSERT_THAT(bvGetUserOptions(), HasSubstr(concat(">", listed, "</option>")));
    const std::pair<std::string, std::string> cases[] = {
        {listed, "OK"},
        {whole, "OK"},
        {listed + "x", "ERROR=7"},
        {listed.substr(0, 31), "ERROR=7"},
    };
    for (const auto& [name, answer] : cases) {
        EXPECT_EQ(logon(concat("from=dashboard_peruser&valid_time=0&passwd=10n9&username=", name)),
                  answer)
            << name;
        if (answer == "OK") {
            EXPECT_EQ(pc1.record().parental.userName.view(), listed);
        }
    }

    // An account whose whole name is the listed form of an earlier one is that account.
    setFilter({{"user6_name", whole},
               {"user6_status", "1"},
               {"user6_pass", "10n9"},
               {"user6_catetory_preset", "0"},
               {"user7_name", listed},
               {"user7_status", "1"},
               {"user7_pass", "s3ven"},
               {"user7_catetory_preset", "0"}});
    for (const auto& [password, account] : {std::pair{"s3ven", 7}, {"10n9", 6}}) {
        EXPECT_EQ(logon(concat("from=dashboard_peruser&valid_time=0&username=", listed,
                               "&passwd=", password)),
                  "OK");
        EXPECT_EQ(pc1.record().parental.userIndex, account) << password;
    }
}

TEST_F(Endpoints, ANameIsReadAsAFormEncodesItAndThePasswordPicksAmongAlikeNames) {
    const std::string cut(32, 'D');
    setFilter({{"user6_name", "a b"},
               {"user6_status", "1"},
               {"user6_pass", "5pace"},
               {"user7_name", "a+b"},
               {"user7_status", "1"},
               {"user7_pass", "p1u5"},
               {"user8_name", cut + "1"},
               {"user8_status", "1"},
               {"user8_pass", "d1"},
               {"user9_name", cut + "2"},
               {"user9_status", "1"},
               {"user9_pass", "d2"}});
    for (const char* key : {"user6", "user7", "user8", "user9"}) {
        setParams("url_filtering", {{concat(key, "_catetory_preset"), "0"}});
    }
    bvLoadUrlFilterConf(bvConfFile);
    const std::tuple<std::string, std::string, std::string, int> cases[] = {
        {"a+b", "5pace", "OK", 6},
        {"a%20b", "5pace", "OK", 6},
        {"a%2Bb", "p1u5", "OK", 7},
        {"a+b", "p1u5", "PASSERROR", 0},
        {"a%252Bb", "p1u5", "ERROR=7", 0},
        {cut, "d1", "OK", 8},
        {cut, "d2", "OK", 9},
        {cut + "2", "d2", "OK", 9},
        {cut + "2", "d1", "PASSERROR", 0},
        {cut, "5pace", "PASSERROR", 0},
        {"kid", "c0de", "OK", 1},
        {"kid", "1a7e", "OK", 2},
        {"kid", "01d", "PASSERROR", 0},  // Only the disabled one has it.
    };
    for (const auto& [name, password, answer, account] : cases) {
        bvci_ResetClientTable();
        EXPECT_EQ(logon(concat("from=dashboard_peruser&valid_time=0&username=", name,
                               "&passwd=", password)),
                  answer)
            << name << " " << password;
        EXPECT_EQ(pc1.record().parental.userIndex, account) << name << " " << password;
    }
}

// Each kind of logon writes only its own times, so that one which the filter's mode ignores changes
// nothing that the filter applies.
TEST_F(Endpoints, AnOverrideAndASessionEachKeepTheirTimeWhoeverLogsOnMeanwhile) {
    const char* const accountLogons[] = {
        "", "from=user&username=kid&passwd=c0de",
        "from=useroverride&username=kid&passwd=c0de&valid_time=0",
        "from=useroverride&username=kid&passwd=c0de&valid_time=900",
        "from=dashboard_peruser&username=kid&passwd=c0de&valid_time=86400"};
    for (const char* meanwhile : accountLogons) {
        logon("from=superuser&passwd=5ecre7&valid_time=300");
        logon(meanwhile);
        sleepFor(299s);
        EXPECT_TRUE(mayBrowse()) << meanwhile;
        sleepFor(1s);
        EXPECT_FALSE(mayBrowse()) << meanwhile;

        logon("from=superuser&passwd=5ecre7&valid_time=0");
        logon(meanwhile);
        sleepFor(1000h);
        EXPECT_TRUE(mayBrowse()) << meanwhile;
    }
    EXPECT_EQ(post<bvLogoutCgi>("from=dashboard"), "OK");
    EXPECT_FALSE(mayBrowse());

    // With accounts the filter reads no override, and an override's logon leaves the session alone.
    setFilter({{"per_user_setting", "1"}});
    const auto filterSays = [] {
        UrlFilterConfig config;
        CopyUrlConfToLocal(config);
        LanClient client(pc1.ip);
        RatingResult rating;
        return bvURLFilter(client, {.target = "/", .host = "a.test"}, config, rating);
    };
    for (const char* meanwhile : {"from=dashboard_perrouter&passwd=5ecre7&valid_time=0",
                                  "from=superuser&passwd=5ecre7&valid_time=60"}) {
        bvci_ResetClientTable();
        logon("from=useroverride&username=kid&passwd=c0de&valid_time=300");
        logon(meanwhile);
        sleepFor(300s);
        EXPECT_EQ(filterSays(), FilterResult::BlockUserDenied) << meanwhile;
        sleepFor(1s);
        EXPECT_EQ(filterSays(), FilterResult::LogonExpired) << meanwhile;
    }
}

TEST_F(Endpoints, EachFormIsAnsweredWithItsOwnPageAndPostedTextIsNoMarkup) {
    const std::string hostile =
        "&valid_time=60&req_url=a.test%2F%22%3E%3Cx%3E&category=%22%3E%3Cx%3E";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"from=user&username=kid&passwd=bad",
         {"Login Error", "Click the Login button", R"(name="from" value="user")", "&lt;Ann&gt;"}},
        {"from=superuser&passwd=bad",
         {"The password is incorrect.", R"(name="from" value="superuser")",
          R"(name="category" value="&quot;&gt;&lt;x&gt;")"}},
        {"from=useroverride&username=kid&passwd=bad",
         {"user is incorrect.  Click the Override", R"(name="from" value="useroverride")"}},
        {"from=superuser&passwd=5ecre7", {R"(content="0;URL=http://a.test/&quot;)", "no-cache"}},
    };
    for (const auto& [form, texts] : cases) {
        const std::string page = logon(form + hostile);
        EXPECT_THAT(page, AllOf(HasSubstr("a.test/&quot;&gt;&lt;x&gt;"), Not(HasSubstr("<x>"))));
        for (const std::string& text : texts) EXPECT_THAT(page, HasSubstr(text)) << form;
    }
    EXPECT_THAT(logon("from=user&username=kid&passwd=c0de&req_url="),
                HasSubstr("Logon successful."));
}

TEST_F(Endpoints, ALogoutLeadsToTheLoginPageOnlyWhereEveryoneNeedsAnAccount) {
    EXPECT_EQ(post<bvLogoutCgi>("from=dashboard", stranger), "ERROR=5");
    EXPECT_THAT(post<bvLogoutCgi>(""), HasSubstr("Internal Error: 9"));
    EXPECT_EQ(bvci_SizeClient(), 0u);

    logon("from=user&username=kid&passwd=c0de");
    EXPECT_THAT(post<bvLogoutCgi>(""), HasSubstr("You have logged out successfully."));
    EXPECT_TRUE(isAllZero(pc1.record().parental));
    setFilter({{"per_user_setting", "1"}});
    EXPECT_THAT(post<bvLogoutCgi>(""), HasSubstr("Parental Controls Activated."));
    EXPECT_EQ(post<bvLogoutCgi>("from=dashboard"), "OK");
}

TEST_F(Endpoints, AScanComesBackInTheReport) {
    bvci_SetAV(pc1.identity(), {});
    const std::string longItem(508, 'x');
    EXPECT_EQ(
        report(scanOf(pc1, concat("&M=KB1:one;a:b:two%3Bcut:off&T=bare;:colon;;lost;&N=unended",
                                  "&AS=7:evil%0D%0AClientCount=0;&AP=", longItem, ";yy;"))),
        "SetVA SUCCESS\r\n\r\n");
    EXPECT_THAT(
        report("action=get"),
        EndsWith(concat("BlockTimes=0\r\n\r\n\r\n[Client_Report_0]\r\nIP=192.168.0.101\r\n"
                        "HostName=den\r\nISEXPREPORT=0\r\nMAC=02-00-00-00-00-65\r\n"
                        "M_id_0=KB1\r\nM_n_0=one\r\nM_id_1=a:b\r\nM_n_1=two\r\nM_c=2\r\nM_rc=1\r\n"
                        "T_n_0=bare\r\nT_n_1=:colon\r\nT_c=2\r\nT_rc=2\r\n"
                        "S_c=0\r\nS_rc=5\r\nN_c=0\r\nN_rc=3\r\n"
                        "AS_id_0=7\r\nAS_n_0=evil  ClientCount=0\r\nAS_c=1\r\nAS_rc=4\r\n"
                        "AP_n_0=",
                        longItem,
                        "\r\nAP_c=1\r\nScanDate=1700000000\r\n"
                        "\r\n[Network Report]\r\nClientCount=1\r\n\r\n\r\n")));
}

TEST_F(Endpoints, TheReportCountsByAccountOnlyInPerUserMode) {
    bvResetURLStatisticCount();
    const CategoryFlags blocked{0, 1};
    constexpr uint32_t pornography = 3;
    bvAddUrlFilterStatisticCount(pornography, {}, "", 0);
    for (int i = 0; i < 2; ++i) bvAddUrlFilterStatisticCount(pornography, blocked, "kid", 1);
    const std::string head =
        "\r\n\r\n[URL_FILTER_STATISTIC]\r\nCategoryCount=52\r\nStartCountSince=1704067200\r\n";
    EXPECT_THAT(
        report("action=get"),
        AllOf(StartsWith(head + "PerUser=0\r\n\r\n[URL_FILTER_STATISTIC_CATEGORY_0]\r\n"),
              HasSubstr("_1]\r\nCategoryName=Pornography\r\nAccessTimes=1\r\nBlockTimes=0\r\n"),
              HasSubstr("CATEGORY_51]"), Not(HasSubstr("CATEGORY_52]")),
              EndsWith("\r\n\r\n\r\n[Network Report]\r\nClientCount=0\r\n\r\n\r\n")));

    setFilter({{"per_user_setting", "1"}, {"user0_catetory_preset", "0"}});
    logon("from=user&username=kid&passwd=c0de");
    EXPECT_THAT(
        report("action=get"),
        AllOf(
            StartsWith(head + "PerUser=1\r\nCurrentUser=kid\r\nSuperUser=0\r\n\r\n"
                              "[FILTER_USER_0]\r\nUsername=kid\r\nStatus=0\r\n"
                              "[FILTER_USER_1]\r\nUsername=kid\r\nStatus=1\r\nNoRestriction=0\r\n"
                              "\r\n[FILTER_USER_1_CAT_0]\r\n"),
            HasSubstr("_1_CAT_1]\r\nCategoryName=Pornography\r\nAccessTimes=2\r\nBlockTimes=2\r\n"),
            HasSubstr("Username=<Ann> Lee\r\nStatus=1\r\nNoRestriction=1\r\n"),
            HasSubstr("[FILTER_USER_9]\r\nUsername=\r\nStatus=0\r\n\r\n\r\n[Client_Report_0]")));
}

// The report shows an account only while the filter applies its policy, and an override only
// while it frees the PC: in the mode that the filter runs in, and until the time is up.
TEST_F(Endpoints, TheReportShowsASessionOnlyWhereAndWhileTheFilterHonoursIt) {
    enum Mode { OnePolicy, PerUser, Off };
    const auto shownAfter = [](Mode mode, std::string_view form, std::chrono::seconds wait) {
        setFilter({{"per_user_setting", mode == PerUser ? "1" : "0"},
                   {"url_filter_enable", mode == Off ? "0" : "1"}});
        bvci_ResetClientTable();
        logon(form);
        sleepFor(wait);
        const std::string text = report("action=get");
        const size_t start = text.find("CurrentUser="), end = text.find("\r\n\r\n", start);
        return start == text.npos ? text : text.substr(start, end - start);
    };
    const std::string parent = "from=dashboard_perrouter&passwd=5ecre7&valid_time=";
    const std::string timed = "from=useroverride&username=kid&passwd=c0de&valid_time=";
    const std::string ordinary = "from=user&username=kid&passwd=c0de";  // Idle after 600 s.
    const std::string none = "CurrentUser=\r\nSuperUser=0";
    const std::tuple<Mode, std::string, std::chrono::seconds, std::string> cases[] = {
        {OnePolicy, parent + "300", 299s, "CurrentUser=\r\nSuperUser=1"},
        {OnePolicy, parent + "300", 300s, none},
        {OnePolicy, parent + "0", 1000h, "CurrentUser=\r\nSuperUser=1"},
        {OnePolicy, timed + "0", 0s, none},
        {OnePolicy, ordinary, 0s, none},
        {PerUser, parent + "300", 0s, none},
        {PerUser, parent + "0", 0s, none},
        {PerUser, timed + "60", 60s, "CurrentUser=kid\r\nSuperUser=0"},
        {PerUser, timed + "60", 61s, none},
        {PerUser, timed + "0", 1000h, "CurrentUser=kid\r\nSuperUser=0"},
        {PerUser, ordinary, 600s, "CurrentUser=kid\r\nSuperUser=0"},
        {PerUser, ordinary, 601s, none},
        {Off, parent + "0", 0s, none},
        {Off, timed + "0", 0s, none},
    };
    for (const auto& [mode, form, wait, shown] : cases) {
        EXPECT_EQ(shownAfter(mode, form, wait), shown)
            << mode << " " << form << " " << wait.count();
    }

    // An account that the settings no longer have is the filter's no more.
    EXPECT_EQ(shownAfter(PerUser, timed + "0", 0s), "CurrentUser=kid\r\nSuperUser=0");
    setFilter({{"user1_name", "grown up"}});
    EXPECT_THAT(report("action=get"), HasSubstr(none + "\r\n\r\n"));
}

TEST_F(Endpoints, APcReportsOnlyForItselfAndOnlyInFull) {
    bvci_SetAV(pc2.identity(), {});
    const ClientInfo before = pc2.record();
    const std::tuple<std::string, Pc, std::string> cases[] = {
        {scanOf(pc2), pc1, "SetVA FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityOf(pc2), pc1, "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityOf(stranger), pc1, "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityOf(stranger), stranger, "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityAt(pc2, pc1.ip.str()), pc2, "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityAt(pc2, "10.9.9.9"), pc2, "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityAt(pc2, ""), pc2, "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityAt(pc1, "192.168.0.0101"), pc1,
         "SetException FAIL\r\n\r\n"},
        {replaceAll(scanOf(pc2), pc2.ip.str(), pc1.ip.str()), pc2, "SetVA FAIL\r\n\r\n"},
        // A field that does not decode is taken neither cut nor as it came.
        {"action=chk&CHK=NOSEE" + identityAt(pc2, pc2.ip.str() + "%00x"), pc2,
         "SetException FAIL\r\n\r\n"},
        {"action=chk&CHK=NOSEE" + identityOf(pc2, "den%zz"), pc2, "SetException FAIL\r\n\r\n"},
        {replaceAll(scanOf(pc2), "&MAC=", "&MAC=%"), pc2, "SetVA FAIL\r\n\r\n"},
        {replaceAll(scanOf(pc2), "=%35", "=5%00"), pc2, "SetVA FAIL\r\n\r\n"},
        {scanOf(pc2, "&T=1:a;%"), pc2, "SetVA FAIL\r\n\r\n"},
        {scanOf(pc1), pc1, noReply},  // It has no record.
        {replaceAll(scanOf(pc2), "TROJAN_COUNT", "X"), pc2, noReply},
        {replaceAll(scanOf(pc2), "HostName", "X"), pc2, noReply},
        {"action=chk" + identityOf(pc2), pc2, noReply},
        {"action=GET", pc2, "UNKNOWN\r\n\r\n"},
        {"", pc2, noReply},
    };
    for (const auto& [body, from, answer] : cases) EXPECT_EQ(report(body, from), answer) << body;
    EXPECT_EQ(bvci_SizeClient(), 1u);
    EXPECT_TRUE(sameBytes(pc2.record(), before));
}

TEST_F(Endpoints, AReportExceptionIsSavedAndLeavesTheFilterExceptionAlone) {
    const auto flagsAfter = [](const char* choice) {
        EXPECT_EQ(report(concat("action=chk&CHK=", choice, identityOf(pc1, "a%0Ab"))),
                  "SetException SUCCESS\r\n\r\n");
        return std::pair<int, int>(pc1.record().exp.report, pc1.record().exp.filter);
    };
    EXPECT_EQ(flagsAfter("NOSEE"), std::pair(1, 0));
    EXPECT_THAT(report("action=get"), HasSubstr("\r\nHostName=a b\r\nISEXPREPORT=1\r\n"));
    bvci_ResetClientTable();
    bvci_ReadClient(bvConfFile);
    EXPECT_EQ(flagsAfter("maybe"), std::pair(1, 0));
    bvci_SetExp(pc1.identity(), {.filter = 1, .report = 1});
    EXPECT_EQ(flagsAfter("OKSEE"), std::pair(0, 1));

    for (uint8_t number = 1; number < maxClients; ++number)
        bvci_SetAV(pcNumber(number).identity(), {});
    EXPECT_EQ(report("action=chk&CHK=NOSEE" + identityOf(pc2), pc2), "SetException FAIL\r\n\r\n");
}

TEST_F(Endpoints, SavedExceptionsOutliveRecordsMadeWhileTheProxyIsStopped) {
    bvci_SetExp(pc1.identity(), {.report = 1});
    bvci_SetExp(pc2.identity(), {.filter = 1});
    ASSERT_TRUE(bvci_WriteClient(bvConfFile));
    bvci_ResetClientTable();

    EXPECT_EQ(logon("from=dashboard_perrouter&passwd=5ecre7&valid_time=60"), "OK");
    report("action=chk&CHK=NOSEE" + identityOf(pc2), pc2);
    bvci_ResetClientTable();
    bvci_ReadClient(bvConfFile);
    EXPECT_EQ(bvci_IsExpReport(pc1.mac), 1);
    EXPECT_EQ(bvci_IsExpFilter(pc2.mac), 1);
}

}  // namespace
}  // namespace qm7
