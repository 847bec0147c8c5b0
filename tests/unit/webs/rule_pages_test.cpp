// The virtual-server, special-application, firewall, filter and DMZ pages.
#include "base/pid_file.h"
#include "base/signals.h"
#include "page_fixture.h"
#include "webs/pages/advanced/rule_checks.h"
#include "webs/pages/advanced/rule_text.h"

namespace qm7 {
namespace {

using RulePages = WithPages;

// Hour 0 with am1=1 is noon, so the window starts at 12 * 60 + 5 = minute 725 and ends at 23:55.
// The page script gets minutes in steps of five, 5 as 1 and 55 as 11. The days 6 and 0 read
// Sat-Sun, a range that runs past the end of the week.
const std::string afternoon = "&schd=1&hour1=0&min1=5&am1=1&hour2=11&min2=55&am2=1&day1=6&day2=0";

TEST_F(RulePages, AVirtualServerIsStoredAndListed) {
    // The range 40000 to 40009 is posted, but the finish is stored as 40000 and the page lists one
    // public port. A port above 32767 would also come out as -25536 if it passed through a signed
    // 16-bit number.
    accept("adv_virtual.cgi", serverForm + afternoon + "&pubPort1=40000&pubPort2=40009&protocol=2");
    record = savedRecord();
    EXPECT_EQ(record.serverpCfgParam[0][0].wanPortFinish, 40000);
    EXPECT_EQ(record.serverpCfgParam[0][0].start_time, 725);
    // The record now holds what was saved, and the server starts again from it, so the page below
    // shows that the rule outlasts a restart.
    restartServer();

    const std::string font = R"(<font face="Arial" size="2" color="#000000">)";
    EXPECT_THAT(
        get("adv_virtual.html"),
        AllOf(HasSubstr("rDat[0] = \"1,web,192.168.0.9,2,80,40000,1,0,1,1,11,11,1,6,0\";\r\n"),
              HasSubstr(concat(R"(<tr align="left"><td><input type="checkbox" name="enable0")",
                               "  checked disabled></td><td>", font, "web</font></td><td>", font,
                               "192.168.0.9</font></td><td>", font, "Both 80/40000</font></td><td>",
                               font, "00:05 PM-11:55 PM, Sat-Sun</font></td><td><a href="))));
}

TEST_F(RulePages, RulesAreReplacedAndDeletedInPlace) {
    for (const char* name : {"a", "b", "c"})
        accept("adv_appl.cgi", applicationForm + "&name=" + name);
    // Row 2 holds c, so the edit turns c into d in place. Deleting row 0 then takes out a and
    // moves the rest up: b to row 0, d to row 1, and slot 2 is cleared.
    accept("adv_appl.cgi", applicationForm + "&editRow=2&name=d&triPort2=6001&enable=0");
    EXPECT_THAT(post("adv_appl.cgi", "delrow=0"), says(Msg::NamedEntryDeleted, {"a"}));
    // Two entries are left, so row 2 no longer exists. Deleting or editing it draws no message,
    // and the checks below show that it adds no entry either.
    for (const char* gone : {"&delrow=2", "&editRow=2"}) {
        EXPECT_THAT(post("adv_appl.cgi", applicationForm + gone), Not(HasSubstr("<br>")));
    }

    EXPECT_TRUE(isAllZero(savedRecord().specialapCfgParam[0][2]));
    EXPECT_EQ(savedRecord().specialapCfgParam[0][1].name, "d");
    EXPECT_THAT(
        get("adv_appl.html"),
        AllOf(HasSubstr("rDat[0] = \"1,b,6000,6000,0,2\";\r\npPort[0] = \"7000,7100-7110\";"),
              HasSubstr("rDat[1] = \"0,d,6000,6001,0,2\""), Not(HasSubstr("rDat[2] =")),
              HasSubstr(">TCP/6000-6000<"), HasSubstr(">Both/7000,7100-7110<")));
}

// A post that names its entry, arriving again after the list has changed under its row number;
// and an add that arrives again. Where a page refuses a second user of a port or an address, that
// refusal comes first.
TEST_F(RulePages, APostThatArrivesAgainChangesOnlyTheEntryThatItNames) {
    // The field again is the message that a repeated add of first draws, and change is what the
    // last edit alters. That edit must give the entry other content, because its former name has
    // to be refused afterwards; the MAC filter case uses a new name for this instead of enable=0.
    struct Case {
        std::string page, first, second, deleted, again, change = "&enable=0";
    };
    // The virtual server comes twice because a disabled one does not occupy its port. Enabled, the
    // repeated add fails on the conflict with web; disabled, it gets past that check and is
    // refused as a copy.
    const Case cases[] = {
        {"adv_virtual", serverForm, serverForm + "&name=ssh&pubPort1=22", "web has been deleted.",
         formatMessage(Msg::PortConflict, {"web"})},
        {"adv_virtual", serverForm + "&enable=0", serverForm + "&name=ssh&pubPort1=22",
         "web has been deleted.", formatMessage(Msg::EntryExists, {})},
        {"adv_appl", applicationForm, applicationForm + "&name=chat", "game has been deleted.",
         formatMessage(Msg::EntryExists, {})},
        {"adv_firewall", firewallForm, firewallForm + "&name=other", "The entry has been deleted.",
         formatMessage(Msg::EntryExists, {})},
        {"adv_filters", filterForm, filterForm + "&ip2=192.168.0.11", "The entry has been deleted.",
         formatMessage(Msg::EntryExists, {})},
        {"adv_filters_mac", macForm, macForm + "&name=tv&mac6=02", "pc has been deleted.",
         formatMessage(Msg::DuplicateMac, {"pc"}), "&name=laptop"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page + " " + test.first);
        const std::string form = test.page + ".cgi";
        accept(form, test.first);
        accept(form, test.second);
        // The names come from the page, as a browser would get them, in row order. Their number is
        // asserted because the posts below use both.
        const auto names = entryNames(get(test.page + ".html"));
        ASSERT_EQ(names.size(), 2U);
        const RomeCfgParam listed = record;
        EXPECT_THAT(post(form, test.first), HasSubstr(test.again + "<br>"));
        EXPECT_TRUE(sameBytes(record, listed));

        const std::string deleteFirst = "delrow=0&entry=" + names[0];
        EXPECT_THAT(post(form, deleteFirst), HasSubstr(test.deleted + "<br>"));
        const RomeCfgParam before = record;
        const std::string shownBefore = get(test.page + ".html");
        // The second entry has moved from row 1 to row 0. The posts are a delete of the entry
        // already gone, an edit under its name of the row that now holds the other entry, and a
        // delete with a current name but the old row 1. Row and name must agree, so the last is
        // refused too.
        for (const std::string& again : {deleteFirst, test.second + "&editRow=0&entry=" + names[0],
                                         "delrow=1&entry=" + names[1]}) {
            EXPECT_THAT(post(form, again), says(Msg::EntryChanged)) << again;
            EXPECT_TRUE(sameBytes(record, before));
            EXPECT_TRUE(get(test.page + ".html") == shownBefore);
        }

        // This name was read while the entry stood in row 1, and it is accepted for row 0, so it
        // does not depend on the row. It does depend on the content: after this edit the same name
        // is stale.
        accept(form, test.second + test.change + "&editRow=0&entry=" + names[1]);
        EXPECT_THAT(post(form, "delrow=0&entry=" + names[1]), says(Msg::EntryChanged));
        // A delete without an entry name goes by the row alone. It empties the list, which matters
        // to the next case because adv_virtual is used twice.
        EXPECT_THAT(post(form, "delrow=0"), Not(says(Msg::EntryChanged)));
        EXPECT_THAT(entryNames(get(test.page + ".html")), IsEmpty());
    }
}

// Identical rows would carry the same entry name: a post that names one could change the other.
TEST_F(RulePages, AnEditCannotMakeAnEntryACopyOfAnother) {
    // Two reservations of one MAC are refused whatever their addresses.
    const std::string reservation = "dhcpsvr=1&mac1=00&mac2=11&mac3=22&mac4=33&mac5=44&mac6=5";
    // The reservation page has other names for its row fields, so the cases carry them, with those
    // of the rule pages as defaults.
    struct Case {
        std::string page, first, second, editRow = "editRow", deleteRow = "delrow";
    };
    // Both virtual servers are disabled so that the port check cannot answer before the copy
    // check. The reservation text ends in mac6=5, and the a or b put behind it completes the byte
    // to 5a or 5b, which gives two different MACs.
    const Case cases[] = {
        {"adv_virtual", serverForm + "&enable=0", serverForm + "&enable=0&name=ssh&pubPort1=22"},
        {"adv_appl", applicationForm, applicationForm + "&name=chat"},
        {"adv_firewall", firewallForm, firewallForm + "&name=other"},
        {"adv_filters", filterForm, filterForm + "&ip2=192.168.0.11"},
        {"h_dhcp", reservation + "a&static_ip4=50", reservation + "b&static_ip4=51", "edit_row",
         "del_row"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        const std::string form = test.page + ".cgi";
        post(form, test.first);
        post(form, test.second);
        const RomeCfgParam listed = savedRecord();
        const auto names = entryNames(get(test.page + ".html"));
        ASSERT_EQ(names.size(), 2U);

        // Row 1 and its name agree, so the edit passes that check and is refused for its content,
        // which would equal row 0.
        const std::string edit = "&" + test.editRow + "=1&entry=" + names[1];
        EXPECT_THAT(post(form, test.first + edit), says(Msg::EntryExists));
        EXPECT_TRUE(sameBytes(savedRecord(), listed));
        // An edit that keeps the entry as it is copies no other.
        EXPECT_THAT(post(form, test.second + edit), Not(says(Msg::EntryExists)));
        EXPECT_THAT(entryNames(get(test.page + ".html")), testing::ElementsAreArray(names));
        // Row 0 is right both times: once the first entry is deleted, the second moves up into its
        // place.
        for (const std::string& name : names) post(form, test.deleteRow + "=0&entry=" + name);
    }
}

TEST_F(RulePages, ANameCannotLeaveItsFieldOrItsCell) {
    // Decoded, this is an x in angle brackets, a comma, a double quote, a backslash and a line
    // feed. In the script data all the special characters become numeric references, the comma
    // too, because it separates the fields there. In the table cell the brackets and the quote
    // become named references and the comma stays.
    const std::string name = "&name=%3Cx%3E,%22%5C%0A";
    const std::pair<std::string, std::string> pages[] = {{"adv_virtual", serverForm},
                                                         {"adv_appl", applicationForm},
                                                         {"adv_firewall", firewallForm},
                                                         {"adv_filters_mac", macForm}};
    for (const auto& [page, pairs] : pages) {
        accept(page + ".cgi", pairs + name);
        EXPECT_THAT(get(page + ".html"),
                    AllOf(HasSubstr("&#60;x&#62;&#44;&#34;&#92;&#10;,"),
                          HasSubstr(">&lt;x&gt;,&quot;"), Not(HasSubstr("<x>"))));
        // The message of a delete can quote the name, so the brackets must not come out raw there
        // either.
        EXPECT_THAT(post(page + ".cgi", "delrow=0"), Not(HasSubstr("<x>")));
    }
}

TEST_F(RulePages, APublicPortHasOneUser) {
    record.mgmtCfgParam[adminRow].remoteMgmtEnable = 1;
    restartServer();
    accept("adv_virtual.cgi", serverForm);

    EXPECT_THAT(post("adv_virtual.cgi", serverForm + "&name=other"),
                says(Msg::PortConflict, {"web"}));
    // The port of remote management is refused even to a disabled rule, and with a protocol that
    // does not clash with web.
    EXPECT_THAT(post("adv_virtual.cgi", serverForm + "&enable=0&protocol=1&pubPort1=8080"),
                says(Msg::PortConflict, {"Remote Management"}));
    // Three rules may have the port of web: web itself under edit, one with another protocol, and
    // a disabled one. The first edit puts the same rule back, so the other two still have
    // something to clash with.
    for (const char* noClash : {"&editRow=0", "&protocol=1", "&enable=0"}) {
        accept("adv_virtual.cgi", serverForm + noClash);
    }
}

TEST_F(RulePages, AVpnServerTakesItsGatewayWithIt) {
    bringWanUp();
    const AlgCfgParam& gateways = record.algCfgParam[0];
    const std::string pptp = serverForm + "&priPort1=1723&pubPort1=1723";
    // 1723 is the PPTP port. A disabled rule for it leaves the passthrough off; when the edit
    // enables the rule, the passthrough comes on and the gateway gets the rule's host,
    // 192.168.0.9.
    accept("adv_virtual.cgi", pptp + "&enable=0");
    EXPECT_EQ(record.natCfgParam.pptpPassthru, 0);
    accept("adv_virtual.cgi", pptp + "&editRow=0");
    EXPECT_EQ(record.natCfgParam.pptpPassthru, 1);
    EXPECT_EQ(gateways.localIp[0], Ipv4(192, 168, 0, 9));

    // The delete has to undo both sides: the saved passthrough setting, and the gateway's bit in
    // algList with its host address.
    post("adv_virtual.cgi", "delrow=0");
    EXPECT_EQ(savedRecord().natCfgParam.pptpPassthru, 0);
    EXPECT_EQ(gateways.algList & 1, 0U);
    EXPECT_TRUE(gateways.localIp[0].isZero());
}

TEST_F(RulePages, ARefusedRuleIsReportedAndShownOffWhileLaterOnesStayInForce) {
    bringWanUp();
    struct Case {
        std::string page, first, second;
        Command install;
        const char *firstOff, *secondOn;
    };
    const Case cases[] = {
        {"adv_virtual", serverForm, serverForm + "&pubPort1=81", Command::AddNaptServerPortMapping,
         "rDat[0] = \"0,", "rDat[1] = \"1,"},
        {"adv_firewall", firewallForm, firewallForm + "&name=second", Command::AddAclRuleExt,
         "rDat[0] = \"0,0,", "rDat[1] = \"1,1,"},
    };
    for (const Case& test : cases) {
        accept(test.page + ".cgi", test.first);
        int attempts = 0;
        // The second post installs the whole list again, so attempt 1 is the rule stored earlier
        // and attempt 2 the new one. The refusal therefore hits a rule that the post did not
        // touch, and the count of 2 shows that it does not stop the next one.
        fake::theSwitch.onCommand = [&](const fake::SwitchCall& call) {
            return is(call, test.install) && ++attempts == 1 ? switchRefused : 0;
        };
        EXPECT_THAT(post(test.page + ".cgi", test.second),
                    AllOf(says(Msg::RuleRefused), Not(says(Msg::SettingsSaved))));
        EXPECT_EQ(attempts, 2);
        // Virtual server data starts with the on flag. Firewall data has the table slot in front
        // of it, so 0,0 is slot 0 switched off and 1,1 is slot 1 switched on.
        EXPECT_THAT(get(test.page + ".html"),
                    AllOf(HasSubstr(test.firstOff), HasSubstr(test.secondOn)));
        // The hook refers to attempts, which ends with this pass of the loop, so it has to go
        // before the next case sends commands.
        fake::theSwitch.onCommand = nullptr;
    }
}

TEST_F(RulePages, FirewallRulesAndFiltersShareATableAndKeepTheirOwnLists) {
    record.mgmtCfgParam[adminRow].remoteIcmpEnable = 1;
    restartServer();
    // The ports are posted high first and listed as 80,90: the range is sorted. The order of these
    // three posts puts the filter in slot 1, between the firewall rules in slots 0 and 2.
    accept("adv_firewall.cgi", firewallForm + "&srcIface=1&port1=90&port2=80");
    accept("adv_filters.cgi", filterForm + afternoon);
    accept("adv_firewall.cgi", "enable=0&name=ping&action=0&srcIP1=10.0.0.1&dstIP1=*&proto=3");
    record = savedRecord();
    restartServer();

    // The firewall page leaves out slot 1 but keeps the slot numbers: the ping rule is list row 1
    // and slot 2, hence edit_row(1, 2) and del_row(2). A del_row(1) here would aim at the filter.
    EXPECT_THAT(
        get("adv_firewall.html"),
        AllOf(HasSubstr("rDat[0] = \"0,1,rule,1,1,*,,-1,*,,0,80,90,0,0,0,0,0,0,0,0,0\"\r\n"),
              HasSubstr("rDat[1] = \"2,0,ping,0,0,10.0.0.1,,0,*,,3,8,,0,"),
              HasSubstr(R"(<td align="left"><font face=Arial size=2 color="#000000">WAN,*<)"),
              HasSubstr(">*,*<"), HasSubstr(">TCP,80-90<"), HasSubstr(">Deny<"),
              HasSubstr("edit_row(1, 2)"), HasSubstr("del_row(2)"), Not(HasSubstr("del_row(1)")),
              HasSubstr(">Allow to Ping WAN port<")));
    EXPECT_THAT(
        get("adv_filters.html"),
        AllOf(HasSubstr("rDat[0] = \"1,1,192.168.0.10,192.168.0.20,0,,2,1,0,1,1,11,11,1,6,0\""),
              HasSubstr(">192.168.0.10-192.168.0.20<"), HasSubstr("edit_row(0, 1)"),
              Not(HasSubstr("rDat[1] ="))));
    // A filter is stored as an entry of the shared table that denies, with a destination range
    // that ends at hostMask.
    const AclCfgParam& filter = record.aclCfgParam[0][1];
    EXPECT_EQ(filter.allow, ACL_DENY);
    EXPECT_EQ(filter.dst_end_ip, hostMask);
}

TEST_F(RulePages, EveryPageWithSchedulesArmsTheScheduler) {
    // The test process takes the timer's place in the pid file, so the signal meant for the timer
    // arrives here. It is watched before the first post, which already sends one.
    ASSERT_TRUE(writePidFile(ruletimerPidFile));
    watchSignals({SIG_RULE_ARM});
    // The special application page must send nothing. It comes last, so a signal left over from an
    // earlier post would show.
    const std::tuple<const char*, std::string, bool> posts[] = {
        {"adv_virtual.cgi", serverForm, true},
        {"adv_firewall.cgi", firewallForm, true},
        {"adv_filters.cgi", filterForm, true},
        {"adv_appl.cgi", applicationForm, false}};
    for (const auto& [form, pairs, arms] : posts) {
        accept(form, pairs);
        EXPECT_EQ(takeSignal(SIG_RULE_ARM), arms) << form;
    }
    forgetSignals();
}

TEST_F(RulePages, TheMacFilterIsOnOnlyWhileItListsSomebody) {
    const auto& list = record.macfilterCfgParam[0];
    // No name and no address leave the list empty, so the filter stays off although macFilter=2
    // asks for it.
    accept("adv_filters_mac.cgi", "macFilter=2&name=&mac1=");
    EXPECT_EQ(record.natCfgParam.mac_filter, 0);

    accept("adv_filters_mac.cgi", macForm);
    accept("adv_filters_mac.cgi", macForm + "&name=tv&mac6=02&macFilter=1");
    EXPECT_EQ(savedRecord().natCfgParam.mac_filter, 1);
    EXPECT_TRUE(list[0].allow == 1 && list[1].allow == 1);
    EXPECT_THAT(get("adv_filters_mac.html"), HasSubstr("rDat[1] = \"tv,02:1a:00:00:00:02\";\r\n"));

    // The entry tv moves up to row 0 and keeps the filter on. The next delete empties the list,
    // and the filter goes off with a message even though macFilter=1 is posted.
    EXPECT_THAT(post("adv_filters_mac.cgi", "delrow=0"), Not(says(Msg::MacFilterDisabled)));
    EXPECT_TRUE(record.natCfgParam.mac_filter == 1 && list[0].name == "tv" && list[0].allow == 1);
    EXPECT_THAT(post("adv_filters_mac.cgi", "delrow=0&macFilter=1"), says(Msg::MacFilterDisabled));
    EXPECT_EQ(record.natCfgParam.mac_filter, 0);
}

TEST_F(RulePages, TheMacFilterRefusesADuplicateAndTheRouterItself) {
    // The hook answers the query for the MAC of eth1 by writing through the address in w1. The
    // router thus gets 02:1a:00:00:00:ff, which macForm matches once mac6=ff is added.
    fake::theSwitch.onCommand = [](const fake::SwitchCall& call) {
        if (is(call, Command::GetIntfMac) && call.interface == "eth1") {
            *reinterpret_cast<Mac*>(call.w1) = {2, 0x1a, 0, 0, 0, 0xff};
        }
        return 0;
    };
    accept("adv_filters_mac.cgi", macForm);
    // An entry under edit is not a duplicate of itself, so the same MAC passes with a new name,
    // and the refusal below quotes that new name.
    accept("adv_filters_mac.cgi", macForm + "&editRow=0&name=mine");
    EXPECT_THAT(post("adv_filters_mac.cgi", macForm), says(Msg::DuplicateMac, {"mine"}));
    EXPECT_THAT(post("adv_filters_mac.cgi", macForm + "&mac6=ff"), says(Msg::OwnMacRefused));
    EXPECT_EQ(cfg.mac_num, 1U);
}

TEST_F(RulePages, ARefusedDmzHostLeavesTheOldOneInTheSwitch) {
    std::vector<int> offered;
    fake::theSwitch.onCommand = [&](const fake::SwitchCall& call) {
        if (!is(call, Command::AddDmzHost)) return 0;
        // The low byte is the last number of the address, 66 for 192.168.0.66.
        offered.push_back(call.pointee<uint32_t>(2) & 0xFF);
        return offered.back() == 66 ? switchRefused : 0;
    };
    accept("adv_dmz.cgi", "dmzEnable=1&dmzIP4=100");
    EXPECT_THAT(offered, IsEmpty());

    bringWanUp();
    const std::string shown = bodyOf(get("adv_dmz.html"));
    EXPECT_THAT(post("adv_dmz.cgi", "dmzEnable=1&dmzIP4=66"), says(Msg::DmzRefused));
    // The new host is offered first. After its refusal the old one is put back, so the switch, the
    // record and the page agree on 100. Nothing was offered while the WAN was down.
    EXPECT_THAT(offered, ElementsAre(66, 100));
    EXPECT_EQ(record.dmzCfgParam[0].dmzIp, Ipv4(192, 168, 0, 100));
    EXPECT_TRUE(bodyOf(get("adv_dmz.html")) == shown);

    accept("adv_dmz.cgi", "dmzEnable=0");
    EXPECT_TRUE(isAllZero(savedRecord().dmzCfgParam[0]));
    // Only the host that the switch took is taken out: the first went in while the WAN was down.
    EXPECT_EQ(issued(Command::DelDmzHost), 1);
}

TEST(RuleText, RangesReadBackAsTheyWereTyped) {
    struct Case {
        const char *first, *second, *listed;
    };
    for (const Case& test : {Case{"10.0.0.9", "10.0.0.1", "10.0.0.1-10.0.0.9"},
                             {"10.0.0.1", " \t", "10.0.0.1"},
                             {"0.0.0.0", "10.0.0.1", "0.0.0.0-10.0.0.1"},
                             {"*", "*", "*"},
                             {"", "10.0.0.1", "refused"}}) {
        const auto range = check_ip_range(test.first, test.second);
        EXPECT_EQ(range ? IPRange2Str(*range) : "refused", test.listed);
    }
    // Ports are sorted too, and equal bounds are listed as one port. The * has to stand alone, so
    // a second bound next to it is refused.
    for (const Case& test : {Case{"65535", "1", "1-65535"},
                             {"80", "80", "80"},
                             {"*", "", "*"},
                             {"*", "80", "refused"},
                             {"-1", "", "refused"}}) {
        const auto range = check_port_range(test.first, test.second);
        EXPECT_EQ(range ? PortRange2Str(*range) : "refused", test.listed);
    }
    EXPECT_EQ(PortRange2Str({0, 0}), "");
}

TEST(RuleText, AWindowStaysWithinOneDay) {
    using Window = Range<uint16_t>;
    EXPECT_EQ(check_day_time({10, 0, 0}, {10, 0, 0}, true), Window(600, 600));
    // Hour 12 with the afternoon flag counts as 24 and wraps round to minute 0, so the window runs
    // from 0 to 60.
    EXPECT_EQ(check_day_time({12, 0, 1}, {1, 0, 0}, true), Window(0, 60));
    // With the last argument false the times are not judged: 23:00 to 1:00 runs backwards, yet the
    // result is 0 to 0 and no refusal.
    EXPECT_EQ(check_day_time({11, 0, 1}, {1, 0, 0}, false), Window(0, 0));
    // 23:00 is minute 1380 and the end is minute 0, which lies before it, so there is no window.
    // The variant below accepts 0 as the end of the day and returns it unchanged.
    EXPECT_EQ(check_day_time({11, 0, 1}, {0, 0, 0}, true), std::nullopt);
    EXPECT_EQ(check_day_time_to_midnight({11, 0, 1}, {0, 0, 0}, true), Window(1380, 0));
}

}  // namespace
}  // namespace qm7
