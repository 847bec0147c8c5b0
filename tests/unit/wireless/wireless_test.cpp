#include "board/wireless.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "base/file.h"
#include "base/strings.h"
#include "support/fake_radio.h"
#include "support/fakes.h"
#include "support/output.h"
#include "support/record_fixture.h"

namespace qm7 {
namespace {

using namespace testing;

constexpr char create[] = "wlanconfig ath0 create wlandev wifi0 wlanmode ap";
constexpr char ledOn[] = "gpio 2 1 9 7";
constexpr char hostapdFile[] = "/var/hostapd.conf";

class Wireless : public WithRecord {
protected:
    Wireless() {
        wlan = {};
        wlan.enable = wlan.auto_channel = 1;
        wlan.ssid = "my net";
        wlan.beacon = 100;
        wlan.dtim = 3;
        wlan.frag = wlan.rts = 2346;
        record.ifCfgParam[1].ipAddr = {192, 168, 7, 1};
    }

    std::string boot() {
        commands.clear();
        return outputOf(wlan_init);
    }

    WlanCfgParam& wlan = record.wlanCfgParam[0];
    std::vector<std::string>& commands = fake::programs.lines;
};

TEST_F(Wireless, DriverDefaultsNeedNoCommands) {
    boot();
    EXPECT_THAT(commands,
                ElementsAre(create, ledOn, "iwpriv ath0 hide_ssid 0", "iwconfig ath0 channel 0",
                            "iwpriv ath0 authmode 1", "ifconfig ath0 up"));
    EXPECT_EQ(fake::radio.essid, "my net");
    EXPECT_EQ(fake::radio.keyFlags, 0xA000);
}

TEST_F(Wireless, AppliesEverySettingEvenWhenTheDriverRefusesARequest) {
    wlan.beacon = 200;
    wlan.dtim = wlan.broadcastSSID = wlan.dataRateMode = wlan.wep_type = 1;
    wlan.frag = 1500;
    wlan.rts = 256;
    wlan.auto_channel = 0;
    wlan.channel = 9;
    wlan.dataRate = 11;
    fake::radio.result = RadioResult::Refused;
    EXPECT_THAT(boot(),
                AllOf(HasSubstr("Error on set ESSID!!!"), HasSubstr("Error on set KEY!!!")));
    EXPECT_THAT(commands,
                ElementsAre(create, ledOn, "iwpriv ath0 bintval 200", "iwpriv ath0 dtim_period 1",
                            "iwpriv ath0 hide_ssid 1", "iwconfig ath0 frag 1500",
                            "iwconfig ath0 rts 256", "iwpriv ath0 mode 3", "iwpriv ath0 pureg 1",
                            "iwconfig ath0 channel 9", "iwconfig ath0 rate 5.5M",
                            "iwpriv ath0 authmode 1", "iwpriv ath0 privacy 1", "ifconfig ath0 up"));
    wlan.dataRate = 108;
    boot();
    EXPECT_THAT(commands, Contains("iwconfig ath0 rate 54M"));
}

TEST_F(Wireless, ADisabledCardIsCreatedAndLeftDown) {
    wlan.enable = 0;
    EXPECT_THAT(boot(), HasSubstr("WLAN setup failed!!!"));
    EXPECT_THAT(commands, ElementsAre(create, "gpio 1 1 9 0"));
}

TEST_F(Wireless, SetsTheDefaultWepKey) {
    wlan.wep_type = 1;
    for (int i = 0; i < 4; ++i) {
        wlan.key64[i].fill('a' + i);
        wlan.key128[i].fill('A' + i);
    }
    const struct {
        uint8_t length, index, authType;
        const char* key;
        uint16_t flags;
    } cases[] = {
        {WEP_KEY_128, 2, AUTH_OPEN, "CCCCCCCCCCCCC", 0x2003},
        {WEP_KEY_64, 3, AUTH_SHARED_KEY, "ddddd", 0x4004},
        {WEP_KEY_64, 200, AUTH_OPEN, "aaaaa", 0x2001},
        {3, 1, AUTH_OPEN, "", 0x2002},
    };
    for (const auto& row : cases) {
        wlan.wep_key_len = row.length;
        wlan.wep_def_key = row.index;
        wlan.authType = row.authType;
        boot();
        EXPECT_EQ(fake::radio.key, row.key);
        EXPECT_EQ(fake::radio.keyFlags, row.flags);
    }
}

TEST_F(Wireless, PreSharedKeyGoesToHostapdInAPrivateFile) {
    wlan.authType = AUTH_WPA_PSK;
    wlan.passphrase = "a \"long\" #secret";
    boot();
    EXPECT_EQ(readFile(hostapdFile), R"(interface=ath0
driver=madwifi
debug=0
dump_file=/var/tmp/hostapd.dump
ctrl_interface=/var/run/hostapd
ctrl_interface_group=root
macaddr_acl=0
auth_algs=3
own_ip_addr=192.168.7.1
ssid=my net
eap_message=hello
eapol_key_index_workaround=0
wpa=1
wpa_passphrase=a "long" #secret
wpa_pairwise=TKIP
wpa_key_mgmt=WPA-PSK
)");
    EXPECT_EQ(std::filesystem::status(hostapdFile).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(commands.back(), "/bin/hostapd -dd /etc/hostapd.conf &");
    EXPECT_THAT(commands, Not(Contains("ifconfig ath0 up")));

    std::ranges::fill(mutableBytesOf(wlan.passphrase), 'f');  // No terminator.
    boot();
    EXPECT_THAT(*readFile(hostapdFile), HasSubstr(concat("wpa_psk=", std::string(64, 'f'), "\n")));
}

TEST_F(Wireless, TheSecondRadiusServerIsOptional) {
    wlan.authType = AUTH_WPA;
    wlan.rad_srv[0] = {{10, 0, 0, 1}, 1812};
    wlan.rad_srv[0].secret = "one";
    wlan.rad_srv[1].secret = "two";
    const std::string first =
        "ieee8021x=1\nauth_server_addr=10.0.0.1\nauth_server_port=1812\n"
        "auth_server_shared_secret=one\n";
    const std::string second =
        "auth_server_addr=10.0.0.2\nauth_server_port=0\nauth_server_shared_secret=two\n";
    const std::string end = "wpa=1\nwpa_pairwise=TKIP\nwpa_key_mgmt=WPA-EAP\n";
    boot();
    EXPECT_THAT(*readFile(hostapdFile), EndsWith(first + end));
    EXPECT_EQ(commands.back(), "/bin/hostapd /etc/hostapd.conf &");

    wlan.rad_srv[1].ip = {10, 0, 0, 2};
    boot();
    EXPECT_THAT(*readFile(hostapdFile), EndsWith(first + second + end));
}

TEST_F(Wireless, ALineBreakInASettingKeepsTheAccessPointDown) {
    const WlanCfgParam sound = wlan;
    const std::function<void()> spoilers[] = {
        [&] { wlan.ssid = "x\nwpa=0"; },
        [&] { wlan.passphrase = "password\nwpa=0"; },
        [&] { wlan.authType = AUTH_WPA, wlan.rad_srv[0].secret = "x\rwpa=0"; },
    };
    for (const auto& spoil : spoilers) {
        wlan = sound;
        wlan.authType = AUTH_WPA_PSK;
        spoil();
        EXPECT_THAT(boot(), HasSubstr("control character"));
        EXPECT_FALSE(fileExists(hostapdFile));
        EXPECT_EQ(commands.back(), "iwconfig ath0 channel 0");
    }
}

}  // namespace
}  // namespace qm7
