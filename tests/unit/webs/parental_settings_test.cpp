#include <gmock/gmock.h>
#include <sys/socket.h>

#include "base/pid_file.h"
#include "base/shared_memory.h"
#include "board/staged.h"
#include "bvss/bvShm.h"
#include "bvss/bvURLFilterStatistic.h"
#include "support/parental_fixture.h"
#include "web_fixture.h"
#include "webs/model/live_settings.h"
#include "webs/parental/config_writer.h"
#include "webs/parental/settings_page.h"
#include "webs/site/auth.h"
#include "webs/site/resources.h"
#include "webs/template/render.h"

namespace qm7 {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr char missing[] = "(missing)";

class ParentalSettings : public WithParentalControls {
protected:
    ParentalSettings() {
        ramLanCfgParam = record.ifCfgParam[1];
        model_setup();
        http_set_password();
        fake::programs.lines.clear();
    }

    PcUser& addAccount(std::string_view name) {
        PcUser& account = settings.pc_user[settings.pc_user_cnt++];
        account.user_name = name;
        account.status = 1;
        return account;
    }
    static void addSchedule(PcPolicy& policy, uint16_t day, uint16_t start, uint16_t end) {
        policy.schedule[policy.schedule_cnt++] = {day, start, day, end};
    }

    static void expectParams(std::string_view module, const Params& params) {
        const BvcfgFile file(bvConfFile);
        for (const auto& [name, value] : params) {
            EXPECT_EQ(bvcfg_get_param_value(file, module, name).value_or(missing), value) << name;
        }
    }

    static std::string render(std::string_view source) {
        return HtmlProc(source, adv_bvss_home_vars);
    }
    static std::string list(std::string_view name) {
        return render(concat("<!-- repeat name=", name, " -->"));
    }
    static void openPage() { EXPECT_EQ(render("<!-- insert name=settings_init -->"), ""); }

    static std::string post(std::string_view pairs, Level level = Level::Admin) {
        const HPFileEntry page{"adv_bvss_home.html"};
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        WebVar request;
        request.conn_fd = Fd(ends[1]);
        request.level = level;
        request.authorization = adminLogin;  // The reply page asks for a login of its own.
        request.page = &page;
        request.pairs = decodeForm(pairs, SIZE_MAX).value();
        const PostScope handlerRuns;
        adv_bvss_post(request);
        return readAll(Fd(ends[0]).get()).value_or("");
    }

    BvssCfgParam& settings = cfg.bvss;
};

TEST_F(ParentalSettings, TheWriterReplacesItsOwnKeysAndLeavesTheRest) {
    setParams("url_filtering", {{"user0_name", "parent"},
                                {"idle_timeout", "60"},
                                {"user9_name", "gone"},
                                {"user9_schedule_time_end_9", "3"},
                                {"user1_schedule_day_1", "2"},
                                {"default_schedule_day_2", "1"}});
    setParams("clientinfo", {{"count", "1"}, {"client0_mac", "02-00-00-00-00-65"}});
    settings = {.bvss_enable = 1, .show_web_time = 2, .check_update_time = 3, .pc_control = 1};
    addSchedule(settings.general, 1, 480, 1020);
    addSchedule(settings.general, 6, 1380, 0);
    PcUser& account = addAccount("Ann \"A\" Lee");
    account.user_pass = "abc";
    account.user_control.general_control = 5;
    account.user_control.pc_cat[1] = account.user_control.pc_cat[14] = 7;
    addSchedule(account.user_control, 3, 0, 30);
    ASSERT_TRUE(write_bvss_config());

    const std::string emptyDigest = "d41d8cd98f00b204e9800998ecf8427e";
    expectParams("avenforcer", {{"enable", "1"}, {"time_report", "604800"}});
    expectParams("up_checker", {{"enable", "0"}, {"up_check_time", "3600"}});
    expectParams("hardwareinfo", {{"box_ip", "192.168.0.1/"}});
    expectParams("clientinfo", {{"count", "1"}, {"client0_mac", "02-00-00-00-00-65"}});
    expectParams("url_filtering", {{"url_filter_enable", "0"},
                                   {"per_user_setting", "1"},
                                   {"idle_timeout", missing},
                                   {"default_category_preset", "0"},
                                   {"default_category_custom", ""},
                                   {"default_schedule_day_0", "1"},
                                   {"default_schedule_time_start_0", "16"},
                                   {"default_schedule_time_end_0", "33"},
                                   {"default_schedule_time_end_1", "47"},
                                   {"default_schedule_day_2", missing},
                                   {"superuser_pass", emptyDigest},
                                   {"user0_pass", emptyDigest},
                                   {"user0_name", "parent"},
                                   {"user1_name", "Ann \"A\" Lee"},
                                   {"user1_pass", "900150983cd24fb0d6963f7d28e17f72"},
                                   {"user1_status", "1"},
                                   {"user1_catetory_preset", "5"},
                                   {"user1_category_custom", "0114"},
                                   {"user1_schedule_day_0", "3"},
                                   {"user1_schedule_time_end_0", "0"},
                                   {"user1_schedule_day_1", missing},
                                   {"user9_name", missing},
                                   {"user9_schedule_time_end_9", missing}});
}

TEST_F(ParentalSettings, DamagedSettingsStayInsideTheirTables) {
    std::ranges::fill(mutableBytesOf(settings), 0xFF);
    ASSERT_TRUE(write_bvss_config());
    expectParams("avenforcer", {{"time_report", "0"}});
    expectParams("up_checker", {{"up_check_time", "86400"}});
    expectParams("url_filtering", {{"idle_timeout", "65535"},
                                   {"user9_status", "255"},
                                   {"user10_status", missing},
                                   {"user9_schedule_day_10", missing}});
    openPage();
    EXPECT_THAT(list("users"), AllOf(HasSubstr("(8)"), Not(HasSubstr("(9)")), HasSubstr("n/a")));
    EXPECT_THAT(list("schedule_list"), AllOf(HasSubstr("[9]"), Not(HasSubstr("[10]"))));
    EXPECT_THAT(list("schedule_options"), StartsWith("<option>n/a("));
    bvssPage.show_which_user_status = 1000;
    EXPECT_THAT(list("statistics"), HasSubstr(">0/0<"));
}

TEST_F(ParentalSettings, SessionsFollowTheIdleTimeoutUnlessTheirLengthIsFixed) {
    using enum SessionMode;
    bvci_SetParental(pc1.identity(), {.mode = IdleTimeout});
    bvci_SetParental(pc2.identity(), {.mode = ValidTime, .validTime = 300});
    const auto modeAfter = [&](uint16_t timeout) {
        settings.user_idle_timeout = timeout;
        check_idle_timeout();
        EXPECT_TRUE(write_bvss_config());
        EXPECT_EQ(pc2.record().parental.mode, ValidTime);
        return pc1.record().parental.mode.value();
    };
    EXPECT_EQ(modeAfter(0), IdleTimeout) << "there was no file to compare with";
    EXPECT_EQ(modeAfter(0), IdleTimeout) << "nothing changed";
    EXPECT_EQ(modeAfter(600), IdleTimeout);
    EXPECT_EQ(modeAfter(0), NoLimit);
    EXPECT_EQ(modeAfter(600), IdleTimeout);
}

TEST_F(ParentalSettings, APostIsSavedAndStartsOrStopsTheDaemons) {
    settings.pc_enable = 0;
    EXPECT_THAT(post("bvss_enable=1&show_web_time=4&auto_update=1&check_update_time=8"),
                AllOf(HasSubstr("Settings Saved"), HasSubstr("adv_bvss_home.html")));
    const BvssCfgParam saved = savedRecord().bvssCfgParam;
    EXPECT_EQ(std::tuple(saved.bvss_enable, saved.show_web_time, saved.auto_update,
                         saved.check_update_time),
              std::tuple(1, 4, 1, 8));
    expectParams("avenforcer", {{"enable", "1"}, {"time_report", "2592000"}});
    EXPECT_THAT(fake::programs.lines, Contains("/bin/bvss/wardproxy /var/bvss_config/bv.conf &"));

    ASSERT_TRUE(writePidFile(wardproxyPidFile));
    post("bvss_enable=0");
    EXPECT_THAT(fake::programs.lines, Contains("busybox killall wardproxy"));
}

TEST_F(ParentalSettings, APostThatFailsChangesNothingAndSaysSo) {
    ASSERT_THAT(post("show_web_time=1"), HasSubstr("Settings Saved"));
    fake::programs.lines.clear();
    const auto expectRefusal = [&](const char* reason, Level level = Level::Admin) {
        const auto file = readFile(bvConfFile);
        EXPECT_THAT(post("bvss_enable=1&show_web_time=2", level),
                    AllOf(HasSubstr(reason), Not(HasSubstr("Settings Saved"))));
        EXPECT_EQ(readFile(bvConfFile), file);
        EXPECT_EQ(settings.show_web_time, 1);
        EXPECT_EQ(record.bvssCfgParam.show_web_time, 1);
        EXPECT_THAT(fake::programs.lines, IsEmpty());
    };
    expectRefusal("can change the settings", Level::User);

    // The new text has nowhere to go.
    ASSERT_EQ(mkdir(concat(bvConfFile, ".new").c_str(), 0755), 0);
    expectRefusal("config file fail");
    ASSERT_TRUE(replaceFile(bvConfFile, "<module damaged"));
    expectRefusal("config file fail");
    EXPECT_EQ(savedRecord().bvssCfgParam.show_web_time, 1);

    breakFlash();
    expectRefusal("flash memory");
}

TEST_F(ParentalSettings, SchedulesAndAccountsAreListed) {
    addSchedule(settings.general, 1, 480, 1080);
    addSchedule(settings.general, 0, 750, 0);
    addAccount("<b>").user_control.general_control = 1;
    addAccount("Bob").status = 0;
    openPage();
    bvssPage.userTmp = {};
    addSchedule(bvssPage.userTmp.user_control, 6, 30, 720);
    bvssPage.show_which_user_status = 1;

    EXPECT_EQ(list("schedule_list"),
              "schedule_list[0] = \"8,0,0,6,0,1,1\";\r\nschedule_list[1] = \"0,1,1,0,0,0,0\";\r\n");
    EXPECT_THAT(list("schedule_options"), StartsWith("<option>Mon(08:00 AM-06:00 PM)</option>"));
    EXPECT_EQ(list("user_schedule_options"), "<option>Sat(00:30 AM-00:00 PM)</option>");
    EXPECT_EQ(list("user_options"),
              R"(<option value="0">&lt;b&gt;</option><option value="1" selected>Bob</option>)");
    EXPECT_THAT(list("users"),
                AllOf(StartsWith(R"(<tr bgcolor="#DDEFFE"><td>&nbsp;</td><td>&lt;b&gt;</td>)"
                                 "<td>PG13</td><td>Enable</td>"),
                      HasSubstr("<tr><td>&nbsp;</td><td>Bob</td><td>General</td><td>Disable</td>"),
                      HasSubstr("edit_user_info(1)"), HasSubstr("del_user_info(1)")));
    EXPECT_EQ(render("<!-- insert name=date --> <!-- insert name=zero -->"), "12/31/2023 0");
}

TEST_F(ParentalSettings, StatisticsAreThoseOfTheChosenAccounts) {
    constexpr uint32_t pornography = 3;
    const auto count = [](std::string_view name, int account, int allowed, int blocked) {
        for (int i = 0; i < allowed + blocked; ++i) {
            bvAddUrlFilterStatisticCount(pornography, {0, i < blocked}, name, account);
        }
    };
    count("", 0, 1, 2);
    count("parent", 0, 50, 0);
    count("Ann", 1, 3, 4);
    count("Bob", 2, 5, 6);
    addAccount("Ann");
    addAccount("Bob");
    const auto expectShown = [](const char* counts) {
        const std::string rows = list("statistics");
        EXPECT_THAT(rows, HasSubstr(concat(R"(</tr><tr bgcolor="#DDEFFE"><td>Pornography</td>)",
                                           R"(<td align="right">&nbsp;</td><td align="right">)",
                                           counts, "</td></tr><tr><td>")));
        EXPECT_EQ(std::ranges::count(split(rows, '<'), "/tr>"), 12);
    };
    settings.pc_control = 0;
    openPage();
    expectShown("2/1");
    settings.pc_control = 1;
    openPage();
    expectShown("10/8");
    bvssPage.show_which_user_status = 0;
    expectShown("4/3");
}

TEST_F(ParentalSettings, EveryPcWithAnAddressIsListedWithItsProtection) {
    ClientIdentity named = pc1.identity();
    named.hostName = "<den>";
    bvci_SetAV(
        named,
        {.status = AvStatus::OutdatedAv, .patternVersion = 0x50A20, .programVersion = 701205});
    bvci_SetPending(Ipv4{}, stranger.mac);
    bvci_SetAV(pc2.identity(), {.status = AvStatus::Unix});
    settings.bvss_enable = settings.pc_enable = 0;
    EXPECT_EQ(list("clients"), "");

    settings.pc_enable = 1;
    EXPECT_THAT(list("clients"), HasSubstr("<td>5.0A2</td><td>Updates version unknown</td>"));
    *attachSegment<UPInfo>(upInfoKey) = {.patternVersion = 0x51230, .programVersion = 701205};
    EXPECT_EQ(list("clients"),
              "<tr><td>1</td><td>192.168.0.102</td><td>n/a</td><td>n/a</td><td>n/a</td><td>n/a</td>"
              "<td>Potential threat</td>"
              "<tr><td>2</td><td>192.168.0.101</td><td>&lt;den&gt;</td>"
              "<td>Internet Security Suite</td><td>7.12.05</td>"
              "<td>5.0A2 <em><font color=#FF0000>(Needs updating)</font></em></td>"
              "<td><strong>Needs update</strong></td>");
}

}  // namespace
}  // namespace qm7
