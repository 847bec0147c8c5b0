#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "support/fakes.h"
#include "support/record_fixture.h"
#include "usbwatch/disks.h"
#include "usbwatch/wcn_import.h"
#include "usbwatch/wcn_settings.h"

namespace qm7 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

std::string settings(std::string_view ssid, std::string_view authentication,
                     std::string_view encryption, std::string_view key) {
    return concat(
        "<wirelessProfile><!-- <ssid>not this</ssid> --><config><configId>ID</configId>"
        "<configAuthorId>A</configAuthorId><configAuthor>my ssid here</configAuthor></config>"
        "<ssid xml:space=\"preserve\">",
        ssid,
        "</ssid><connectionType>ESS</connectionType>"
        "<authentication>",
        authentication, "</authentication><encryption>", encryption, "</encryption>",
        key.empty() ? "<networkKey/>" : concat("<networkKey>", key, "</networkKey>"),
        "<keyProvidedAutomatically>0</keyProvidedAutomatically>"
        "<ieee802Dot1xEnabled>0</ieee802Dot1xEnabled></wirelessProfile>");
}

class Usb : public WithRecord {
protected:
    Usb() {
        record.ifCfgParam[wanRow].mac = {0, 0, 0x1A, 0x2B, 0x3C, 0x4D};
        publishFile("/var/.sys-usb", "none = /var/one\nnone = /var/two\n");
        fs::create_directories("/var/one/SMRTNTKY");
        writePidFile(websPidFile);
        watchSignals({SIG_WCN_UPDATE});
        fake::programs.onRun = [this](const CommandLine& command, const RunOptions&) {
            if (command[0] == "fdisk") publishFile("/var/.sys-fdisk", partitions);
            return command[1] == "mount" ? mountStatus : 0;
        };
    }
    ~Usb() override { forgetSignals(); }

    std::string plug(int port, const char* listed) {
        partitions = listed;
        mount_usb_disk(port);
        return *readFile("/var/.sys-usb");
    }

    static bool importSignals(const std::string& file) {
        publishFile("/var/one/SMRTNTKY/Wsetting.wfc", file);
        wsnk_start("/var/one");
        return takeSignal(SIG_WCN_UPDATE);
    }

    static constexpr char profile[] = "/var/one/smrtntky/DEVICE/1a2b3c4d.wfc";
    WlanCfgParam& card = record.wlanCfgParam[0];
    std::string partitions;
    int mountStatus = 0;
};

TEST_F(Usb, EachDiskIsMountedOnItsPortsSlotByItsType) {
    EXPECT_EQ(plug(2, "/dev/sda1  7\n"), "none = /var/one\n/dev/sda1 = /var/two\n");
    EXPECT_EQ(plug(1, "/dev/sda1  7\n"), "none = /var/one\n/dev/sda1 = /var/two\n");
    EXPECT_EQ(plug(1, "/dev/sda1  7\n/dev/sdb1  83\n"),
              "/dev/sdb1 = /var/one\n/dev/sda1 = /var/two\n");
    EXPECT_EQ(readFile("/var/.fdisk"), "fdisk: /dev/sdb1, /dev/sdb1 83, UNKNOWFS\n");
    unmount_usb_disk(2);
    unmount_usb_disk(3);
    EXPECT_EQ(readFile("/var/.sys-usb"), "/dev/sdb1 = /var/one\nnone = /var/two\n");
    std::erase(fake::programs.lines, "fdisk -l");
    EXPECT_THAT(fake::programs.lines,
                ElementsAre("busybox mount /dev/sda1 /var/two -o utf8 -t ntfs",
                            "busybox mount /dev/sdb1 /var/one", "busybox umount /var/two"));
}

TEST_F(Usb, AFailedMountFreesTheSlotAndImportsNothing) {
    publishFile("/var/one/SMRTNTKY/Wsetting.wfc", settings("net", "open", "none", ""));
    mountStatus = 1;
    EXPECT_EQ(plug(1, "/dev/sda1  b\n"), "none = /var/one\nnone = /var/two\n");
    EXPECT_EQ(card.ssid, "QM7");
}

TEST_F(Usb, WebsHearsOfAChangeAndOnlyOfAChange) {
    const std::string file = settings("A&amp;B &x &amp;lt;", "WPAPSK", "TKIP", "pass phrase");
    EXPECT_TRUE(importSignals(file));
    EXPECT_EQ(card.ssid, "A&B &x &lt;");
    EXPECT_EQ(card.passphrase, "pass phrase");
    EXPECT_EQ(card.authType, AUTH_WPA_PSK);
    EXPECT_THAT(*readFile(profile), testing::EndsWith("<deviceType>Other</deviceType></device>"));
    EXPECT_FALSE(importSignals(file));
    card.wep_type = 1;
    EXPECT_TRUE(importSignals(file));
}

TEST_F(Usb, AWepKeyIsMeasuredDecodedAndBecomesTheDefault) {
    card.wep_def_key = 3;
    EXPECT_TRUE(importSignals(settings("net", "open", "WEP", "0100030405")));
    EXPECT_THAT(card.key64[0], ElementsAre(1, 0, 3, 4, 5));
    EXPECT_EQ(std::tuple(card.wep_type, card.wep_key_len, card.wep_key_type, card.wep_def_key),
              std::tuple(1, WEP_KEY_64, 0, 0));
    EXPECT_TRUE(importSignals(settings("net", "open", "WEP", "thirteen char")));
    EXPECT_EQ(asText(card.key128[0]), "thirteen char");
    EXPECT_EQ(std::tuple(card.wep_key_len, card.wep_key_type), std::tuple(WEP_KEY_128, 1));
    EXPECT_TRUE(importSignals(settings("net", "open", "none", "")));
    EXPECT_EQ(card.wep_type, 0);
}

TEST_F(Usb, TheConfigIdIsDecodedOnceAndGoesBackEncodedWithoutControlCharacters) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // On the stick; read; in the profile.
        {"AT&amp;T-0000", "AT&T-0000", "AT&amp;T-0000"},
        {"AT&T", "AT&T", "AT&amp;T"},
        {"&amp;lt;&amp;amp;", "&lt;&amp;", "&amp;lt;&amp;amp;"},
        {"\x01\x41\tB\x7f", "AB", "AB"},
        {"A&#1;&#x1F;&#0;B", "AB", "AB"},
        {"&#x41;&#66;&lt;&gt;&quot;&apos;", "AB<>\"'", "AB&lt;&gt;&quot;&#39;"},
        {"&#233;t&#xE9;", "\u00e9t\u00e9", "\u00e9t\u00e9"},
        {"&nbsp; &#xD800; &#; &#x; &#1a; &amp", "&nbsp; &#xD800; &#; &#x; &#1a; &amp",
         "&amp;nbsp; &amp;#xD800; &amp;#; &amp;#x; &amp;#1a; &amp;amp"},
        // A character that does not fit whole is left out.
        {std::string(35, 'a') + "&#233;", std::string(35, 'a'), std::string(35, 'a')},
    };
    const std::string file = settings("net", "WPAPSK", "TKIP", "pass phrase");
    for (const auto& [stick, read, written] : cases) {
        const std::string withId =
            replaceAll(file, "<configId>ID<", concat("<configId>", stick, "<"));
        WlanCfgParam scratch{};
        EXPECT_EQ(applyWcnSettings(withId, scratch).configId, read) << stick;
        importSignals(withId);
        EXPECT_THAT(*readFile(profile), HasSubstr(concat("<configId>", written, "</configId><m")))
            << stick;
    }
}

TEST_F(Usb, TheNetworkNameIsCutBetweenCharactersAndTheKeyIsNeverCut) {
    const std::string a30(30, 'A'), k61(61, 'k');
    const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
        // On the stick: ssid, key; stored: ssid, passphrase.
        {a30 + "&#x10000;", "pass phrase", a30, "pass phrase"},
        {a30 + "\u00e9\u00e9", "pass phrase", a30 + "\u00e9", "pass phrase"},
        {a30 + "B&#233;", "pass phrase", a30 + "B", "pass phrase"},
        {"net", k61 + "\u00e9", "net", k61 + "\u00e9"},
    };
    for (const auto& [ssid, key, storedSsid, storedKey] : cases) {
        EXPECT_TRUE(importSignals(settings(ssid, "WPAPSK", "TKIP", key))) << ssid << key;
        EXPECT_EQ(card.ssid, storedSsid);
        EXPECT_EQ(card.passphrase, storedKey);
    }
}

TEST_F(Usb, ADamagedFileChangesNothingAndItsProfileSaysWhy) {
    const std::string good = settings("net", "WPAPSK", "TKIP", "pass phrase");
    const std::pair<std::string, const char*> cases[] = {
        {"", "configId"},
        {settings("a\nwpa=0", "open", "none", ""), "ssid"},
        {settings("a&#10;wpa=0", "open", "none", ""), "ssid"},
        {settings("", "open", "none", ""), "ssid"},
        {replaceAll(good, "</ssid><c", "<c"), "ssid"},
        {settings("net", "open", "WEP", "01020304zz"), "networkKey"},
        {settings("net", "open", "WEP", "010203040506"), "networkKey"},
        {settings("net", "WPAPSK", "TKIP", "short"), "networkKey"},
        {settings("net", "WPAPSK", "TKIP", "pass\nphrase"), "networkKey"},
        // A key that does not fit its element is refused, not cut into another key.
        {settings("net", "WPAPSK", "TKIP", std::string(61, 'k') + "&#x10000;kk"), "networkKey"},
        {settings("net", "WPAPSK", "TKIP", std::string(70, 'a')), "networkKey"},
        {good.substr(0, good.size() - 20), "ieee802Dot1xEnabled"},
    };
    const WlanCfgParam before = card;
    for (const auto& [file, element] : cases) {
        EXPECT_FALSE(importSignals(file)) << file;
        EXPECT_TRUE(sameBytes(card, before)) << file;
        EXPECT_THAT(*readFile(profile), HasSubstr(concat("<configError>", element, " error<")));
    }
}

TEST_F(Usb, NoLinkOnTheStickIsFollowed) {
    const std::string file = settings("net", "open", "none", "");
    fs::create_directory("/var/router");
    publishFile("/var/router/secret", file, secretFile);
    for (const fs::path link : {"/var/one/smrtntky", "/var/one/smrtntky/DEVICE", profile}) {
        fs::create_directories(link.parent_path());
        fs::create_symlink(link == profile ? "/var/router/secret" : "/var/router", link);
        importSignals(file);
        fs::remove(link);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("/var/router"), {}), 1);
    EXPECT_EQ(readFile("/var/router/secret"), file);
    EXPECT_EQ(fs::status("/var/router/secret").permissions(), fs::perms(secretFile));

    card.ssid = "QM7";
    fs::remove("/var/one/SMRTNTKY/Wsetting.wfc");
    fs::create_symlink("/var/router/secret", "/var/one/SMRTNTKY/Wsetting.wfc");
    mkfifo("/var/one/smrtntky/Wsetting.wfc", 0666);
    wsnk_start("/var/one");
    EXPECT_EQ(card.ssid, "QM7");
}

TEST_F(Usb, LooksUpLinesAndDiskNames) {
    EXPECT_EQ(find_line_in_file("/var/.sys-usb", "none = /var/t"), 2);
    EXPECT_EQ(find_line_in_file("/var/.sys-usb", "/var"), -2);
    EXPECT_EQ(find_line_in_file("/var/absent", ""), -1);
    EXPECT_EQ(usb_disk_devname("25"), "/dev/sdz1");
    EXPECT_FALSE(usb_disk_devname("26"));
}

}  // namespace
}  // namespace qm7
