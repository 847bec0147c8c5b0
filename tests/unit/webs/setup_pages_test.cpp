// The LAN, DHCP, wireless, performance, modem and wired WAN pages.
#include <sys/stat.h>

#include "board/staged.h"
#include "page_fixture.h"
#include "webs/pages/leases.h"
#include "webs/pages/setup/wired_wan.h"
#include "webs/site/resources.h"

namespace qm7 {
namespace {

using namespace std::chrono_literals;
using SetupPages = WithPages;

// Tests append pairs to this text, and the later pair of a name wins: with &mac6=02 the MAC
// 00:11:22:33:44:5a becomes 00:11:22:33:44:02.
const std::string reservation = "dhcpsvr=1&mac1=00&mac2=11&mac3=22&mac4=33&mac5=44&mac6=5a";

TEST_F(SetupPages, ReservationsLastAsLongAsTheSubnet) {
    acceptAndRestart("h_dhcp.cgi", reservation + "&static_ip4=50");
    // The router stays in 192.168.0, so the reservation survives, even though the mask changes in
    // the same post.
    acceptAndRestart("h_lan.cgi", "ip=192.168.0.2&mask=255.255.0.0&domain=home&dns_relay=0");
    EXPECT_EQ(record.dhcpsCfgParam.manualIp[0], Ipv4(192, 168, 0, 50));
    EXPECT_EQ(record.dhcpsCfgParam.domain_name, "home");
    EXPECT_EQ(record.dnsCfgParam.enable, 0U);

    acceptAndRestart("h_lan.cgi", "ip=192.168.1.1");
    EXPECT_EQ(record.ifCfgParam[lanRow].ipAddr, Ipv4(192, 168, 1, 1));
    EXPECT_EQ(record.ifCfgParam[lanRow].ipMask, Ipv4(255, 255, 0, 0));
    EXPECT_TRUE(isAllZero(record.dhcpsCfgParam.manualIp));
    EXPECT_TRUE(isAllZero(record.dhcpsCfgParam.hardwareAddr));
}

TEST_F(SetupPages, ReservationsAreAddedEditedAndDeleted) {
    acceptAndRestart("h_dhcp.cgi",
                     reservation + "&static_ip4=50&start_ip4=10&end_ip4=20&lease=600");
    // The last number of an address has to fit one byte, so 256 is refused.
    EXPECT_THAT(post("h_dhcp.cgi", reservation + "&static_ip4=256"), says(Msg::NumberTooWide));
    acceptAndRestart("h_dhcp.cgi", reservation + "&static_ip4=51&mac6=01");
    // Row 1 changes from 51 to 52. Deleting row 0 then moves it up, which leaves it as the one
    // reservation listed.
    acceptAndRestart("h_dhcp.cgi", reservation + "&static_ip4=52&mac6=02&edit_row=1");
    acceptAndRestart("h_dhcp.cgi", "del_row=0");
    // The server is switched off here, and the rest of the post does not count: the reservation
    // for 53 is not added, and the lease of 600 and the range 10 to 20 stay.
    acceptAndRestart("h_dhcp.cgi", reservation + "&dhcpsvr=0&static_ip4=53&lease=1");

    EXPECT_THAT(get("h_dhcp.html"),
                AllOf(HasSubstr("dDat[0] = \"192.168.0.52,00:11:22:33:44:02\";\r\n"),
                      Not(HasSubstr("dDat[1] ="))));
    const DhcpsCfgParam& server = record.dhcpsCfgParam;
    EXPECT_EQ(std::tuple(server.enable, server.startIp, server.endIp, server.dhcp_lease.value()),
              std::tuple(0, 10, 20, 600U));
}

TEST_F(SetupPages, AReservationPostThatArrivesAgainChangesOnlyTheReservationThatItNames) {
    // Of two PCs: two reservations of one MAC are refused.
    const std::string first = reservation + "&static_ip4=50",
                      second = replaceAll(reservation, "mac6=5a", "mac6=5b") + "&static_ip4=51";
    acceptAndRestart("h_dhcp.cgi", first);
    acceptAndRestart("h_dhcp.cgi", second);
    const auto names = entryNames(get("h_dhcp.html"));
    ASSERT_EQ(names.size(), 2U);
    // A new lease time comes along with the repeated add, but the copy is refused and no restart
    // is ordered.
    EXPECT_THAT(post("h_dhcp.cgi", first + "&lease=60"), says(Msg::EntryExists));
    EXPECT_FALSE(restartWasOrdered());

    acceptAndRestart("h_dhcp.cgi", "del_row=0&entry=" + names[0]);
    const RomeCfgParam before = record;
    // The second reservation is now in row 0. The posts repeat the delete, edit row 0 under the
    // deleted name, and delete the second one by its old row. Row and name disagree in all three,
    // so nothing is saved.
    for (const std::string& again : {"del_row=0&entry=" + names[0],
                                     reservation + "&static_ip4=52&edit_row=0&entry=" + names[0],
                                     "del_row=1&entry=" + names[1]}) {
        EXPECT_THAT(post("h_dhcp.cgi", again), says(Msg::EntryChanged)) << again;
        EXPECT_FALSE(restartWasOrdered());
        EXPECT_TRUE(sameBytes(savedRecord(), before));
    }
    EXPECT_THAT(get("h_dhcp.html"),
                AllOf(HasSubstr("dDat[0] = \"192.168.0.51,"), Not(HasSubstr("dDat[1] ="))));
    acceptAndRestart("h_dhcp.cgi", "del_row=0&entry=" + names[1]);
    EXPECT_EQ(record.dhcpsCfgParam.manualIp[0], Ipv4());
}

TEST_F(SetupPages, EachLineOfTheLeaseFileIsOneClient) {
    acceptAndRestart("h_dhcp.cgi", reservation + "&static_ip4=50");
    // The lines hold a reserved client with its MAC in capitals, a client without a name, a name
    // of 200 characters, a name with markup and separators, and a line that is no lease.
    publishFile(leaseFile, concat("00:11:22:33:44:5A 192.168.0.50 reserved\n"
                                  "00:00:00:00:00:01 192.168.0.101\n"
                                  "00:00:00:00:00:02 192.168.0.102 ",
                                  std::string(200, 'n'),
                                  "\n00:00:00:00:00:03 192.168.0.103 </script>,\"\n@@"));
    // The page waits five seconds on the fake clock. The test takes the difference, so time slept
    // by earlier requests does not count.
    const auto sleptBefore = fake::clock.slept;
    const std::string page = get("h_dhcp.html");

    EXPECT_EQ(fake::clock.slept - sleptBefore, 5s);
    // A missing name is listed as unknow, a long one is cut to 63 characters, and the last line
    // adds no client, so the index stops at 3.
    EXPECT_THAT(page, AllOf(HasSubstr("dDat1[1] = \"unknow,192.168.0.101,00:00:00:00:00:01\";\r\n"),
                            HasSubstr("dDat1[2] = \"" + std::string(63, 'n') + ",192.168.0.102,"),
                            HasSubstr("dDat1[3] = \"&#60;/script&#62;&#44;&#34;,192.168.0.103,"),
                            Not(HasSubstr("dDat1[4] =")), Not(HasSubstr("</script>,"))));
    // The reserved client can be picked from the options but is left out of the table, which has 3
    // rows for 4 clients. It is matched to its reservation although the file writes 5A and the
    // form 5a.
    EXPECT_THAT(page, AllOf(HasSubstr("<option>unknown, 00:00:00:00:00:01</option>"),
                            HasSubstr("<option>reserved, "), Not(HasSubstr(">reserved<"))));
    EXPECT_EQ(occurrences(page, "<tr bgcolor=\"#FFFFFF\"><td >"), 3U);

    get("adv_filters_mac.html");
    // This is the second request in a row, so options carried over from the first would raise the
    // count above 4.
    EXPECT_EQ(occurrences(get("adv_filters_mac.html"), "<option>"), 4U);
    removeFile(leaseFile);
    EXPECT_EQ(occurrences(get("adv_filters_mac.html"), "<option>"), 0U);
}

TEST_F(SetupPages, WepKeysAreStoredButNeverShown) {
    const std::string wep = wirelessForm + "&sec_type=1&wep_key_len=1&wep_key_type=0&wep_def_key=2";
    acceptAndRestart("h_wireless.cgi", wep + "&auth_type=1&key1=0A0b0C0d0E&key2=1111111111");
    // A 64-bit key has 10 hex digits, so the placeholder is cut to the 10 characters that the
    // field holds. When those come back in a post, the stored key is kept.
    const std::string placeholder(DisplayPassword.substr(0, 10));
    EXPECT_THAT(get("h_wireless.html", userLogin),
                AllOf(HasSubstr(R"(id="key1" name="key1" maxlength="10" size="15" value=")" +
                                placeholder + '"'),
                      HasSubstr(R"(name="key3" maxlength="10" size="15" value="")"),
                      Not(HasSubstr("1111111111"))));

    // The placeholder keeps key1, while the empty key2 erases that key.
    acceptAndRestart("h_wireless.cgi", wep + "&key1=" + placeholder + "&key2=");
    acceptAndRestart("h_wireless.cgi", wep + "&wep_key_type=1&key1=" + placeholder);
    // A text key is filled up with zeros to the 13 bytes of a 128-bit key, here 3 letters and 10
    // zeros. Keys of this length have their own store, so the first 64-bit key is still there.
    acceptAndRestart("h_wireless.cgi", wep + "&wep_key_len=2&wep_key_type=1&key4=abc");
    EXPECT_THAT(wlan.key64[0], ElementsAre(10, 11, 12, 13, 14));
    EXPECT_TRUE(isAllZero(wlan.key64[1]));
    EXPECT_EQ(asText(wlan.key128[3]), std::string("abc") + std::string(10, '\0'));
    EXPECT_EQ(std::tuple(wlan.wep_type, wlan.authType, wlan.wep_def_key, wlan.wep_key_len),
              std::tuple(1, AUTH_SHARED_KEY, 2, WEP_KEY_128));
    EXPECT_THAT(get("st_device.html"), HasSubstr("WEP 128-bits"));
}

// A cut name would be another network, and a cut character no text at all.
TEST_F(SetupPages, ANetworkNameLongerThanItsFieldIsRefused) {
    // Both tails make the name 34 bytes long for a field of 32. A cut at 32 would split the 4-byte
    // character of the first and drop the 2-byte character of the second.
    for (const std::string tail : {"%F0%90%80%80", "AA%C3%A9"}) {
        const std::string ssid = std::string(30, 'A') + tail;
        EXPECT_THAT(post("h_wireless.cgi", wirelessForm + "&ssid=" + ssid), says(Msg::ValueTooLong))
            << ssid;
        EXPECT_FALSE(restartWasOrdered());
        // 30 letters would remain if the first name were cut back to its last whole character, so
        // this rules out that kind of shortening too.
        EXPECT_NE(wlan.ssid.view(), std::string(30, 'A'));
    }
    acceptAndRestart("h_wireless.cgi", wirelessForm + "&ssid=" + std::string(32, 'A'));
    EXPECT_EQ(wlan.ssid, std::string(32, 'A'));
}

TEST_F(SetupPages, EachSecurityModeReplacesTheOneBefore) {
    const std::string key(64, 'f');
    acceptAndRestart("h_wireless.cgi", wirelessForm + "&sec_type=2&wpapsk1=" + key);
    acceptAndRestart("h_wireless.cgi",
                     concat(wirelessForm, "&sec_type=2&wpapsk1=", DisplayPassword));
    // With enable=0 the save switches the radio off and ignores the other pairs, so name, channel
    // and WPA mode stay. The key has also outlasted the save before, which posted the placeholder.
    acceptAndRestart("h_wireless.cgi", "apply=1&enable=0&ssid=other&sec_type=0");
    EXPECT_EQ(std::tuple(wlan.enable, wlan.ssid.str(), wlan.channel, wlan.authType,
                         wlan.passphrase.str()),
              std::tuple(0, "Home", 3, AUTH_WPA_PSK, key));

    acceptAndRestart("h_wireless.cgi", wirelessForm + "&sec_type=1&wep_key_type=1&key1=12345");
    EXPECT_EQ(std::tuple(wlan.wep_type, wlan.authType), std::tuple(1, AUTH_OPEN));
    // Without WEP, auth_type=1 has no effect: the WEP key type goes to 0 and the authentication
    // stays open.
    acceptAndRestart("h_wireless.cgi", wirelessForm + "&auth_type=1");
    EXPECT_EQ(std::tuple(wlan.wep_type, wlan.authType), std::tuple(0, AUTH_OPEN));
}

TEST_F(SetupPages, APreviewIsShownOnceAndNeverSaved) {
    acceptAndRestart("h_wireless.cgi", wirelessForm + "&sec_type=2&wpapsk1=the+real+one");
    const std::string saved = bodyOf(get("h_wireless.html"));
    const std::string preview =
        "apply=-1&enable=1&ssid=Draft&sec_type=1&wep_key_len=2&wep_key_type=0&wpapsk1=draft+phrase";

    EXPECT_THAT(post("h_wireless.cgi", preview), leadsTo("h_wireless.html"));
    // The field length follows the draft and not the saved WPA mode: a 128-bit key in hex has 13 *
    // 2 = 26 digits. The next request shows the saved settings again.
    EXPECT_THAT(get("h_wireless.html"),
                AllOf(HasSubstr("\"Draft\""), HasSubstr("maxlength=\"26\"")));
    EXPECT_TRUE(bodyOf(get("h_wireless.html")) == saved);

    // This preview is left unviewed, so it is still pending when the save arrives. The placeholder
    // must then stand for the stored phrase and not the drafted one, and the name Draft must not
    // slip into the record.
    post("h_wireless.cgi", preview);
    acceptAndRestart("h_wireless.cgi", concat("apply=1&wpapsk1=", DisplayPassword));
    EXPECT_EQ(std::tuple(wlan.ssid.str(), wlan.authType, wlan.passphrase.str()),
              std::tuple("Home", AUTH_WPA_PSK, "the real one"));
}

TEST_F(SetupPages, TheChannelListFollowsTheRegulatoryCode) {
    const auto channels = [] {
        const std::string page = get("h_wireless.html");
        std::string found;
        // The loop tries one number beyond each end of the channels 1 to 14. A channel is noted as
        // a hex digit, the selected one in brackets, so 12345(6)789ab means 1 to 11 with 6
        // selected.
        for (int n = 0; n <= 15; ++n) {
            if (contains(page, format("<option value=\"%d\" >%d<", n, n))) appendf(found, "%x", n);
            if (contains(page, format("<option value=\"%d\" selected>%d<", n, n)))
                appendf(found, "(%x)", n);
        }
        return found;
    };
    // Where a list lacks channel 6, as in ab for 10 and 11, no option is selected. A radio that
    // reports no code gets an empty list.
    const std::pair<std::optional<uint32_t>, const char*> cases[] = {
        {'0', "12345(6)789abcd"},  {'1', "ab"},
        {0x100 + '2', "abcd"},     {'@', "e"},
        {'A', "12345(6)789abcde"}, {0x10, "12345(6)789ab"},
        {std::nullopt, ""}};
    for (const auto& [domain, expected] : cases) {
        fake::radio.domain = domain;
        EXPECT_EQ(channels(), expected);
    }
    // The radio still reports no code after the last case, yet turbo mode offers channel 6. The
    // match reaches from the end of the opening tag to the closing one, so no other option fits in
    // between.
    cfg.wireless.turbo = 2;
    EXPECT_THAT(get("h_wireless.html"), HasSubstr("><option value=\"6\">6</option></select>"));
}

TEST_F(SetupPages, EveryPerformanceSettingReachesItsField) {
    // Neighbouring fields in the check below get different values, so a value stored one field off
    // would show.
    acceptAndRestart("adv_perform.cgi",
                     "beacon=200&rts=300&fragmentation=400&dtim=5&tx_rate=108&mode_setting=1"
                     "&preamble=0&ssid_bcast=1&power_control=12");
    EXPECT_THAT(
        (std::vector<int>{wlan.beacon, wlan.rts, wlan.frag, wlan.dtim, wlan.dataRate,
                          wlan.dataRateMode, wlan.preambleType, wlan.broadcastSSID, wlan.txPower}),
        ElementsAre(200, 300, 400, 5, 108, 1, 0, 1, 12));
}

TEST_F(SetupPages, ANewAccountIsDialledAtOnce) {
    // The disconnect runs at once and the connect ten seconds later on the fake clock, so the old
    // connection has time to end before the new one is dialled.
    fake::programs.onRun = [](const CommandLine& command, const RunOptions&) {
        EXPECT_EQ(fake::clock.slept, command[1] == "connect" ? 10s : 0s);
        return 0;
    };
    accept("h_wwan.cgi", accountForm + "&pass=first");
    EXPECT_THAT(fake::programs.lines,
                ElementsAre("/bin/autotool.sh disconnect", "/bin/autotool.sh connect"));
    // The file gets the password secret, not the value that was appended as pass.
    EXPECT_THAT(readFile("/var/ppp/chap-secrets").value(), HasSubstr(" me \t apn \t secret "));
    EXPECT_EQ(savedRecord().pppCfgParam.dial_number, "*99#");
}

TEST_F(SetupPages, SecretsThatCannotBeWrittenAreReported) {
    // A directory of this name makes writing the file fail even for root, whom file permissions
    // would not stop. No program runs then, so nothing is dialled with outdated secrets.
    ASSERT_EQ(mkdir("/var/ppp/pap-secrets", 0700), 0);
    EXPECT_THAT(post("h_wwan.cgi", accountForm), says(Msg::DialerNotUpdated));
    EXPECT_THAT(fake::programs.lines, IsEmpty());
}

TEST_F(SetupPages, DialPasswordsAreNeverShownAndSurviveOtherSaves) {
    const std::string placeholder(DisplayPassword.substr(0, 31));
    const std::string unchanged = concat("&pass=", placeholder, "&pass_v=", placeholder);
    // The two forms store separate passwords, which is why two fields are checked at the end. The
    // form h_wwan.cgi is shown by h_wan.html, so each form is paired with its page.
    for (const auto& [form, page] :
         {std::pair{"h_wwan.cgi", "h_wan.html"}, {"adv_2g.cgi", "adv_2g.html"}}) {
        // With an empty password the page shows no placeholder, so a placeholder in the next step
        // means that a password is stored.
        accept(form, "pass=&pass_v=");
        EXPECT_THAT(get(page), Not(HasSubstr(placeholder)));
        accept(form, accountForm + "&pass=hush42&pass_v=hush42");
        EXPECT_THAT(get(page, userLogin), AllOf(HasSubstr(placeholder), Not(HasSubstr("hush42"))));
        accept(form, accountForm + unchanged + "&allow_2g=on");
    }
    // A save from an unrelated page must not write the placeholder, or an empty value, over the
    // stored passwords.
    acceptAndRestart("h_dhcp.cgi", "dhcpsvr=0");
    EXPECT_EQ(record.pppCfgParam.password, "hush42");
    EXPECT_EQ(record.dhcpsCfgParam.password_2g, "hush42");
    EXPECT_EQ(record.dhcpsCfgParam.ConnType, 1);
}

TEST_F(SetupPages, TheDhcpClientKeepsACloneThatIsSwitchedOff) {
    bringWanUp();
    // The reservation text supplies the six MAC fields. No pair switches the clone on, so the
    // address is stored but marked as not valid.
    acceptAndRestart("h_wan_dhcp.cgi", reservation + "&host=box");
    EXPECT_EQ(record.ifCfgParam[wanRow].connType, CONNTYPE_DHCPC);
    EXPECT_EQ(record.dhcpcCfgParam.host_name, "box");
    EXPECT_EQ(record.dhcpcCfgParam.cmacValid, 0U);
    EXPECT_EQ(record.dhcpcCfgParam.cloneMac.str(), "00:11:22:33:44:5a");
}

TEST_F(SetupPages, TheWiredTypesWithoutAPageStoreTheirSettings) {
    // The handlers are called directly with a request built by hand. The page refers to rows and
    // the request points to the page, so both have to outlive the call.
    static constexpr VarEntry rows[] = {row::password("pass", cfg.l2tp_pass, 32, VF_SAVE)};
    const HPFileEntry page{"form", "", Level::AnyAccount, rows};
    const auto run = [&](FormHandler handler) {
        WebVar request;
        request.level = Level::Admin;
        request.page = &page;
        // The placeholder stands for an unchanged password, which is why the L2TP save below still
        // stores kept.
        request.pairs = {{"pass", std::string(DisplayPassword)}};
        handler(request);
        return savedRecord();
    };
    cfg.wan_gw = cfg.pptp_server = {10, 0, 0, 1};
    cfg.pppoe_idle = 2;
    cfg.l2tp_pass = "kept";

    EXPECT_EQ(run(h_wan_fix_post).ifCfgParam[wanRow].gwAddr, cfg.wan_gw);
    // The idle time is set in minutes and stored in seconds, so 2 becomes 120. This save also
    // clears the gateway that the fixed-address type stored just before.
    EXPECT_EQ(run(h_wan_poe_post).pppoeCfgParam[0].silentTimeout, 120U);
    EXPECT_TRUE(record.ifCfgParam[wanRow].gwAddr.isZero());
    EXPECT_EQ(run(h_wan_pptp_post).pptpCfgParam.svAddr, cfg.pptp_server);
    EXPECT_EQ(run(h_wan_l2tp_post).l2tpCfgParam.password, "kept");
    EXPECT_EQ(record.ifCfgParam[wanRow].connType, CONNTYPE_L2TP);
    // The page to show follows the connection type that was saved last.
    EXPECT_EQ(show_wan_page(rows[0]), "h_wan_l2tp.html");
}

}  // namespace
}  // namespace qm7
