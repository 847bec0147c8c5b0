// A post that is refused, or that cannot be saved, says so and leaves no trace.
#include "board/staged.h"
#include "page_fixture.h"
#include "webs/site/resources.h"

namespace qm7 {
namespace {

struct BadPost {
    std::string page, pairs;
    Msg reason;
};

const std::string weekdays = "&schd=1&hour1=9&min1=0&am1=0&hour2=5&min2=0&am2=1&day1=1&day2=5";
const std::string wep = wirelessForm + "&sec_type=1&wep_key_len=1&wep_key_type=0&wep_def_key=0";
const std::string wpa = wirelessForm + "&sec_type=2&wpapsk1=";
// Later fields of the same name take the place of these.
const std::string remoteForm = "admPass1=x&hEnable=1&port=8080&ip=1.2.3.4&mask=255.255.255.0";

const BadPost badPosts[] = {
    {"h_lan", "ip=192.168.1&mask=255.255.255.0&domain=x", Msg::InvalidLanAddress},
    {"h_lan", "ip=192.168.1.256", Msg::InvalidLanAddress},
    {"h_lan", "ip=192.168.1.255", Msg::InvalidLanAddress},
    {"h_lan", "ip=127.0.0.1", Msg::InvalidLanAddress},
    {"h_lan", "ip=224.0.0.1", Msg::InvalidLanAddress},
    {"h_lan", "ip=10.0.0.1&mask=", Msg::InvalidLanMask},
    {"h_lan", "ip=10.0.0.1&mask=255.0.255.0", Msg::InvalidLanMask},
    {"h_dhcp", "dhcpsvr=2&start_ip4=100&end_ip4=199&lease=86400", Msg::InvalidChoice},
    {"h_dhcp", "dhcpsvr=1&start_ip4=356&end_ip4=400", Msg::NumberTooWide},
    {"h_dhcp", "dhcpsvr=1&static_ip4=356&mac1=2", Msg::NumberTooWide},
    {"h_dhcp", "dhcpsvr=1&lease=4294967296", Msg::NumberTooWide},
    {"h_wireless", wirelessForm + "&ssid=", Msg::SsidEmpty},
    {"h_wireless", wirelessForm + "&ssid=a%0Awpa=0", Msg::InvalidSsid},
    {"h_wireless", wirelessForm + "&channel=262", Msg::InvalidChoice},
    {"h_wireless", wep + "&wep_def_key=4", Msg::InvalidChoice},
    {"h_wireless", wep + "&key1=0102030405&key2=01020304zz", Msg::WrongKeyCharacters},
    {"h_wireless", wep + "&key1=0102", Msg::WrongKeyLength},
    {"h_wireless", wpa + "1234567", Msg::InvalidPassphrase},
    {"h_wireless", wpa + "12345678%0Awpa=0", Msg::InvalidPassphrase},
    {"h_wireless", wpa + std::string(64, 'z'), Msg::InvalidPassphrase},
    {"h_wireless", wpa + std::string(65, 'a'), Msg::PasswordTooLong},
    {"h_wan", accountForm + "&name=a%0Aplugin", Msg::InvalidDialAccount},
    {"h_wan", accountForm + "&pass_v=a%0D", Msg::InvalidDialAccount},
    {"h_wan", accountForm + "&dial=1+2", Msg::InvalidDialAccount},
    {"adv_2g", accountForm + "&allow_2g=1&servername=%09", Msg::InvalidDialAccount},
    {"adv_virtual", "", Msg::InvalidPortRange},
    {"adv_virtual", serverForm + "&pubPort1=70000", Msg::InvalidPortRange},
    {"adv_virtual", serverForm + "&priPort1=0", Msg::InvalidPortRange},
    {"adv_virtual", serverForm + "&ip=nowhere", Msg::InvalidServerPrivateAddress},
    {"adv_virtual", serverForm + "&ip=192.168.0.1", Msg::InvalidServerPrivateAddress},
    {"adv_virtual", serverForm + "&ip=192.168.000.001", Msg::InvalidServerPrivateAddress},
    {"adv_virtual", serverForm + "&protocol=256", Msg::InvalidChoice},
    {"adv_virtual", serverForm + weekdays + "&day2=7", Msg::InvalidScheduleDays},
    {"adv_virtual", serverForm + weekdays + "&hour1=11&am1=1", Msg::InvalidScheduleTime},
    {"adv_virtual", serverForm + weekdays + "&hour2=99", Msg::InvalidScheduleTime},
    {"adv_appl", applicationForm + "&triPort1=0", Msg::InvalidPortRange},
    {"adv_appl", applicationForm + "&triPort2=70000", Msg::InvalidPortRange},
    {"adv_appl", applicationForm + "&triPort2=5999", Msg::InvalidPortRange},
    {"adv_appl", applicationForm + "&pubPort=1,2-70000", Msg::InvalidPortRange},
    {"adv_appl", applicationForm + "&pubType=3", Msg::InvalidChoice},
    {"adv_firewall", "", Msg::InvalidSourceRange},
    {"adv_firewall", firewallForm + "&srcIP1=0.0.0.0", Msg::InvalidSourceRange},
    {"adv_firewall", firewallForm + "&dstIP2=10.0.0.1", Msg::InvalidDestinationRange},
    {"adv_firewall", firewallForm + "&port2=70000", Msg::InvalidPortRange},
    {"adv_firewall", firewallForm + "&port1=0", Msg::InvalidPortRange},
    {"adv_firewall", firewallForm + "&port1=80x", Msg::InvalidPortRange},
    {"adv_firewall", firewallForm + "&proto=5", Msg::InvalidChoice},
    {"adv_firewall", firewallForm + weekdays + "&day1=-1", Msg::InvalidScheduleDays},
    {"adv_filters", filterForm + "&ip2=x", Msg::InvalidSourceRange},
    {"adv_filters", filterForm + weekdays + "&am2=0", Msg::InvalidScheduleTime},
    {"adv_filters_mac", "macFilter=1&name=pc", Msg::InvalidMac},
    {"adv_filters_mac", macForm + "&mac3=100", Msg::InvalidMac},
    {"adv_filters_mac", macForm + "&macFilter=3", Msg::InvalidChoice},
    {"adv_filters_mac", "macFilter=1&name=&mac1=", Msg::AllowModeNeedsMac},
    {"adv_filters_mac", "macFilter=1", Msg::AllowModeNeedsMac},
    {"adv_dmz", "dmzEnable=1&dmzIP4=300", Msg::InvalidAddress},
    {"adv_dmz", "dmzEnable=1&dmzIP4=1", Msg::InvalidAddress},
    {"adv_dmz", "dmzEnable=1&dmzIP4=257", Msg::InvalidAddress},
    // Read from their leading digits, these would switch the host off or to another one.
    {"adv_dmz", "dmzEnable=0x1&dmzIP4=5", Msg::InvalidChoice},
    {"adv_dmz", "dmzEnable=2&dmzIP4=5", Msg::InvalidChoice},
    {"adv_dmz", "dmzEnable=1&dmzIP4=5abc", Msg::NumberTooWide},
    {"tools_admin", remoteForm + "&port=70000", Msg::InvalidHttpPort},
    {"tools_admin", remoteForm + "&mask=255.255.255", Msg::InvalidRemoteAddress},
    {"tools_admin", remoteForm + "&mask=", Msg::InvalidRemoteAddress},
    {"tools_admin", remoteForm + "&ip=", Msg::InvalidRemoteAddress},
    {"tools_admin", remoteForm + "&ip=my.office", Msg::InvalidRemoteAddress},
    {"tools_admin", remoteForm + "&ip=1.2.3.4%20", Msg::InvalidRemoteAddress},
    {"tools_admin", "admPass1=x&hEnable=1&port=8080&ip=1.2.3.4", Msg::InvalidRemoteAddress},
    {"tools_admin", "admPass1=x&hEnable=1&port=8080&mask=255.255.255.0", Msg::InvalidRemoteAddress},
};

// Those that take effect only once they are saved.
const BadPost unsavedPosts[] = {
    {"h_lan", "ip=10.0.0.1&domain=x&dns_relay=0", Msg::SaveFailedFlashEmpty},
    {"h_dhcp", "dhcpsvr=1&lease=60&static_ip4=5&mac1=2", Msg::SaveFailedFlashEmpty},
    {"h_wireless", wpa + "12345678", Msg::SaveFailedFlashEmpty},
    {"h_wan", accountForm, Msg::SaveFailedFlashEmpty},
    {"h_wan_dhcp", "host=other&use_mac=1&mac6=07", Msg::SaveFailedFlashEmpty},
    {"adv_2g", accountForm + "&allow_2g=1", Msg::SaveFailedFlashEmpty},
    {"adv_perform", "beacon=500", Msg::SaveFailedFlashEmpty},
    {"tools_admin", remoteForm, Msg::SaveFailedFlashEmpty},
    {"tools_time", "time_zone=030%2B05:30&time_type=1&year=2030", Msg::SaveFailedFlashEmpty},
    {"tools_ddns", "ddnsEnable=1&ddns_user=me", Msg::SaveFailedFlashEmpty},
    {"tools_misc", "hEnable=1&upnp=0&pptp_pt=0&multicast_pt=1", Msg::SaveFailedFlashEmpty},
    {"tools_lang", "eng=1", Msg::SaveFailedFlashEmpty},
    {"st_log", "chl=1&language=2", Msg::SaveFailedFlashEmpty},
};

class RefusedPosts : public WithPages {
protected:
    static std::string formOf(const BadPost& bad) {
        return bad.page == "h_wan" ? "h_wwan.cgi" : bad.page + ".cgi";
    }

    static std::string shown(const std::string& page) {
        fake::clock.set(0);  // The time page shows the clock.
        return bodyOf(get(page + ".html"));
    }

    void expectNoTrace(const BadPost& bad) {
        SCOPED_TRACE(bad.page + " " + bad.pairs);
        const RomeCfgParam before = record;
        const DhcpsCfgParam stagedBefore = ramDhcpsCfgParam;
        const std::string shownBefore = shown(bad.page);

        EXPECT_THAT(post(formOf(bad), bad.pairs), says(bad.reason));
        EXPECT_TRUE(sameBytes(record, before));
        EXPECT_TRUE(sameBytes(ramDhcpsCfgParam, stagedBefore));
        EXPECT_TRUE(shown(bad.page) == shownBefore);
        EXPECT_THAT(fake::programs.lines, IsEmpty());
    }
};

TEST_F(RefusedPosts, BadValues) {
    for (const BadPost& bad : badPosts) expectNoTrace(bad);
}

// The numbers that handlers read themselves, to store or to decide: a spelling that is no plain
// number, read as 0 or as its leading digits, would switch a mode, pick a row or wrap a window.
TEST_F(RefusedPosts, ANumberThatAHandlerReadsIsPlainDigits) {
    const char* spellings[] = {"1abc", "%201", "%2B1", "1.9",  "-0",
                               "0x1",  "0abc", "%2B0", "%200", "4294967297"};
    const BadPost fields[] = {
        {"adv_filters", filterForm + weekdays + "&hour1=", Msg::InvalidScheduleTime},
        {"adv_filters", filterForm + weekdays + "&min1=", Msg::InvalidScheduleTime},
        {"adv_filters", filterForm + weekdays + "&am1=", Msg::InvalidScheduleTime},
        {"adv_virtual", serverForm + weekdays + "&hour2=", Msg::InvalidScheduleTime},
        {"adv_virtual", serverForm + weekdays + "&min2=", Msg::InvalidScheduleTime},
        {"adv_firewall", firewallForm + weekdays + "&am2=", Msg::InvalidScheduleTime},
        {"adv_firewall", firewallForm + "&editRow=", Msg::InvalidChoice},
        {"adv_virtual", serverForm + "&delrow=", Msg::InvalidChoice},
        {"adv_filters_mac", "macFilter=", Msg::InvalidChoice},
        {"adv_filters_mac", macForm + "&editRow=", Msg::InvalidChoice},
        {"adv_filters_mac", "macFilter=0&delrow=", Msg::InvalidChoice},
        {"h_dhcp", "dhcpsvr=1&del_row=", Msg::InvalidChoice},
        {"h_dhcp", "dhcpsvr=1&static_ip4=5&mac1=2&edit_row=", Msg::InvalidChoice},
        {"adv_dmz", "dmzIP4=5&dmzEnable=", Msg::InvalidChoice},
        {"tools_admin", remoteForm + "&port=", Msg::InvalidHttpPort},
        {"st_log", "chl=1&language=", Msg::InvalidChoice},
        {"adv_dmz", "language=1&chl=", Msg::InvalidChoice},
        {"st_log", "clear=1&log_type=", Msg::InvalidChoice},
    };
    for (const BadPost& field : fields) {
        for (const char* spelling : spellings) {
            expectNoTrace({field.page, field.pairs + spelling, field.reason});
        }
    }
    // Plain numbers that the page does not offer.
    for (const char* beyond :
         {"&hour1=12", "&hour1=13&am1=0", "&min1=60", "&min1=-30", "&am1=2", "&am1=-1"}) {
        expectNoTrace({"adv_filters", filterForm + weekdays + beyond, Msg::InvalidScheduleTime});
    }
    for (const char* beyond :
         {"chl=1&language=4", "chl=1&language=300", "chl=1&language=-254", "chl=2&language=1"}) {
        expectNoTrace({"st_log", beyond, Msg::InvalidChoice});
    }
}

// Every form, and every number and text that its page's variables store: a value cut to its field
// would be another one than the owner asked for, and a number that is not plain digits would be
// stored as its leading digits or 0. Every field of the pages is unsigned, so no minus is taken.
TEST_F(RefusedPosts, EveryFormRefusesAValueThatItsFieldCannotHold) {
    const std::string tooLong(1000, 'x');
    const std::string_view notNumbers[] = {
        "4294967296", "18446744073709551617", "-1", "-0", "0x1", "1abc", "%091", "1e3", "%2B1",
        "%C2%B9"};
    // These store no row of their page: they need not refuse, but change nothing either.
    const std::string_view storeNone[] = {
        "h_wizard.cgi",          "tools_firmw_lang.cgi", "tools_misc_lang.cgi",
        "tools_system_lang.cgi", "tools_vct.cgi",        "ping.cgi",
        "restart.cgi",           "st_log.cgi",
    };
    for (const HPCgiEntry& form : HPCgiTable) {
        if (form.name == "restart.cgi") continue;  // It restarts whatever is posted.
        const bool stores = std::ranges::find(storeNone, form.name) == std::end(storeNone);
        const auto page = std::ranges::find(pageVariables, form.page, &PageVariables::name);
        ASSERT_NE(page, pageVariables.end()) << form.name;
        for (const VarEntry& row : *page->vars) {
            if (!row.has(VF_SAVE) || row.has(VF_CHECKBOX) || row.has(VF_CHECK)) continue;
            const bool isText = std::holds_alternative<TextField>(row.target);
            if (!isText && !std::holds_alternative<NumberField>(row.target)) continue;
            const Msg reason = !isText
                                   ? row.has(VF_SWITCH) ? Msg::InvalidChoice : Msg::NumberTooWide
                               : row.type == VT_PASSWORD ? Msg::PasswordTooLong
                                                         : Msg::ValueTooLong;
            std::vector<std::string_view> values{tooLong};
            if (!isText) values.assign(std::begin(notNumbers), std::end(notNumbers));
            if (row.has(VF_SWITCH)) values.push_back("2");
            for (const std::string_view value : values) {
                const std::string pairs = concat(row.name, "=", value);
                SCOPED_TRACE(concat(form.name, " ", row.name, "=", value.substr(0, 20)));
                const RomeCfgParam before = record;
                std::string reply = post(form.name, pairs);
                // The wizard shows its message on a page of its own.
                if (contains(reply, "wizard_m.htm")) reply = get("wizard_m.htm");
                if (stores) {
                    EXPECT_THAT(reply, says(reason));
                }
                EXPECT_TRUE(sameBytes(record, before));
                EXPECT_FALSE(restartWasOrdered());
            }
        }
    }
}

TEST_F(RefusedPosts, AFailedSaveAppliesNothing) {
    bringWanUp();
    breakFlash();
    for (const BadPost& unsaved : unsavedPosts) expectNoTrace(unsaved);
}

// The pages that program the switch before they save program it again from the settings put back,
// and a later save of another page writes none of the unsaved ones.
TEST_F(RefusedPosts, AFailedSaveLeavesTheSettingsAsFlashHoldsThem) {
    bringWanUp();
    for (const auto& [form, pairs] : {std::pair{"adv_virtual.cgi", serverForm},
                                      {"adv_appl.cgi", applicationForm},
                                      {"adv_firewall.cgi", firewallForm},
                                      {"adv_filters_mac.cgi", macForm},
                                      {"adv_dmz.cgi", std::string("dmzEnable=1&dmzIP4=100")}}) {
        accept(form, pairs);
    }
    const RomeCfgParam saved = savedRecord();
    std::vector<int> hosts;
    fake::theSwitch.onCommand = [&](const fake::SwitchCall& call) {
        if (is(call, Command::AddDmzHost)) hosts.push_back(call.pointee<uint32_t>(2) & 0xFF);
        return 0;
    };
    breakFlash();
    const std::pair<std::string, std::string> posts[] = {
        {"adv_virtual", serverForm + "&pubPort1=8001"},
        {"adv_virtual", "delrow=0"},
        {"adv_appl", applicationForm + "&name=other"},
        {"adv_appl", "delrow=0"},
        {"adv_firewall", firewallForm + "&name=other"},
        {"adv_filters", filterForm},
        {"adv_filters_mac", "delrow=0"},
        {"adv_dmz", "dmzEnable=1&dmzIP4=77"},
        {"adv_dmz", "dmzEnable=0"},
        {"st_log_settings", "type1=1"},
    };
    for (const auto& [page, pairs] : posts) {
        SCOPED_TRACE(page + " " + pairs);
        const RomeCfgParam before = record;
        const std::string shownBefore = shown(page);
        EXPECT_THAT(post(page + ".cgi", pairs),
                    AllOf(says(Msg::SaveFailedFlashEmpty), Not(says(Msg::SettingsSaved)),
                          Not(HasSubstr("has been deleted"))));
        EXPECT_TRUE(sameBytes(record, before));
        EXPECT_TRUE(shown(page) == shownBefore);
    }
    EXPECT_THAT(hosts, ElementsAre(77, 100, 100));

    fake::flash().setup.hasStuckWord = false;
    accept("tools_ddns.cgi", "ddnsEnable=1&ddns_user=me");
    RomeCfgParam now = savedRecord();
    now.ddnsCfgParam = saved.ddnsCfgParam;
    EXPECT_TRUE(sameBytes(now, saved));
}

TEST_F(RefusedPosts, AThirdReservation) {
    acceptAndRestart("h_dhcp.cgi", "dhcpsvr=1&static_ip4=5&mac1=2");
    acceptAndRestart("h_dhcp.cgi", "dhcpsvr=1&static_ip4=6&mac1=4");
    expectNoTrace({"h_dhcp", "dhcpsvr=1&static_ip4=7&mac1=6&start_ip4=9&lease=1&language_t=2",
                   Msg::ReservationTableFull});
}

TEST_F(RefusedPosts, FullTables) {
    for (int n = 0; n < 20; ++n) {
        accept("adv_virtual.cgi", format("%s&pubPort1=%d", serverForm.c_str(), 100 + n));
    }
    for (int n = 0; n < 8; ++n) {
        accept("adv_appl.cgi", format("%s&name=game%d", applicationForm.c_str(), n));
        accept(n % 2 ? "adv_firewall.cgi" : "adv_filters.cgi",
               n % 2 ? format("%s&name=rule%d", firewallForm.c_str(), n)
                     : format("%s&ip2=192.168.0.%d", filterForm.c_str(), 11 + n));
        accept("adv_filters_mac.cgi", format("%s&mac5=%d", macForm.c_str(), n + 1));
    }
    expectNoTrace({"adv_virtual", serverForm, Msg::TableFull});
    expectNoTrace({"adv_appl", applicationForm, Msg::TableFull});
    expectNoTrace({"adv_firewall", firewallForm, Msg::TableFull});
    expectNoTrace({"adv_filters", filterForm, Msg::TableFull});
    expectNoTrace({"adv_filters_mac", macForm, Msg::TableFull});
    accept("adv_virtual.cgi", serverForm + "&editRow=19");
}

}  // namespace
}  // namespace qm7
