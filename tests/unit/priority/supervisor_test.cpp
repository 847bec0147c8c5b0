#include "priority/supervisor.h"

#include <gmock/gmock.h>
#include <malloc.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/file.h"
#include "platform/clock.h"
#include "support/fake_radio.h"
#include "support/output.h"
#include "support/record_fixture.h"
#include "usb_devices.h"

namespace qm7 {
namespace {

using namespace testing;

constexpr char dial[] = "pppd call evdo &";
constexpr char connect[] = "/bin/autotool.sh connect";
constexpr char countFile[] = "/var/ppp/ppp_redial_count";
constexpr char levelFile[] = "/var/ppp/signal";
constexpr char peerFile[] = "/var/ppp/evdo";
constexpr char wishFile[] = "/var/tmp/con_status";

// Plays the outside programs around a supervisor that has started with a card.
class Supervised : public WithRecord {
protected:
    Supervised() {
        fake::programs.onRun = [this](const CommandLine& command, const RunOptions&) {
            play(command);
            return 0;
        };
        publishFile("/var/tmp/ip.txt", "10.0.0.1\n10.0.0.53\n10.0.0.54\n");
        plug(serialPort(0, novatelCard));
        outputOf([&] { supervisor.start(); });
    }

    void play(const CommandLine& command) {
        if (command[0] == "pppd") publishFile("/var/run/ppp0.pid", "4242\n");
        if (command[0] == "cp") publishFile(command[2], hasInterface ? "  ppp0: 0\n" : "eth0: 0\n");
        if (command[0] == "/var/ppp/ping.sh") {
            const std::string script = *readFile(command[0]);
            pinged.emplace_back(splitWords(script).back());
            if (pinged.back() == answering) publishFile(pingResultFile, "40");
        }
    }

    // The commands that these cycles ran.
    std::vector<std::string> cycles(int count = 1) {
        fake::programs.lines.clear();
        pinged.clear();
        const auto before = fake::clock.slept;
        for (int i = 0; i < count; ++i) outputOf([&] { supervisor.cycle(); });
        took = fake::clock.slept - before;
        return fake::programs.lines;
    }

    Supervisor supervisor;
    bool hasInterface = true;
    std::string answering = "10.0.0.53";
    std::vector<std::string> pinged;
    std::chrono::milliseconds took{};
};

TEST_F(Supervised, DialsAtStartAndThenOnlyChecks) {
    EXPECT_THAT(fake::programs.lines, ElementsAre(dial));
    EXPECT_EQ(fake::clock.slept, 10s + 10s + 15s);
    EXPECT_EQ(readFile("/var/run/priority.pid"), std::to_string(getpid()));
    EXPECT_EQ(readFile(dialledCardFile), "Novatel-V620");

    EXPECT_THAT(cycles(3), Not(Contains(dial)));
    EXPECT_EQ(took, 3 * 30s);
    EXPECT_EQ(readFile("/var/ppp/ping.sh"), "#!/bin/ash\nping -S -c 1 10.0.0.53\n");
    EXPECT_EQ(readFile(levelFile), "10");
}

TEST_F(Supervised, TriesTheTargetsInOrderUntilOneAnswers) {
    answering = "10.0.0.1";
    EXPECT_THAT(cycles(), Contains("ping -v -S -c 10 10.0.0.1"));
    EXPECT_THAT(pinged, ElementsAre("10.0.0.53", "10.0.0.1"));
    EXPECT_EQ(took, 30s + 9s) << "ten looks for the first one's result";

    publishFile("/var/tmp/ip.txt", "10.0.0.1\n`reboot`\n");
    cycles();
    EXPECT_THAT(pinged, ElementsAre("10.0.0.1"));

    hasInterface = false;
    EXPECT_THAT(cycles(), IsSupersetOf({"kill 4242", "kill -9 4242", dial}));
    EXPECT_THAT(pinged, ElementsAre("10.0.0.1", "www.example.com", "9.9.9.9"));
    EXPECT_EQ(took, 30s + 15s + 15s);
    EXPECT_EQ(readFile(levelFile), "0");

    hasInterface = true;
    EXPECT_THAT(cycles(), Contains("ping -v -S -c 10 10.0.0.1")) << "a new baseline";
}

TEST_F(Supervised, TheCarriersAccountIsCheckedSeldomAndAtItsRealm) {
    publishFile("/var/ppp/sprint", "me@sprint.example,1\n");
    answering = "sprint.example";
    cycles(2);
    EXPECT_THAT(pinged, ElementsAre(answering, answering));
    EXPECT_EQ(took, 30s + 300s);
}

TEST_F(Supervised, RebootsAtTheSixthFailedCheckInARow) {
    hasInterface = false;
    EXPECT_THAT(cycles(5), AllOf(Contains(dial).Times(5), Not(Contains("reboot"))));
    EXPECT_EQ(readFile(countFile), "4");
    hasInterface = true;
    cycles();
    hasInterface = false;
    EXPECT_THAT(cycles(5), Not(Contains("reboot")));
    EXPECT_THAT(cycles(), AllOf(Contains("reboot"), Not(Contains(dial))));
}

TEST_F(Supervised, AFullDialStartsTheCountAgain) {
    hasInterface = false;
    cycles(5);
    plug(serialPort(0, sierraCard));
    EXPECT_THAT(cycles(6), Not(Contains("reboot")));

    publishFile(wishFile, "0");
    cycles();
    publishFile(wishFile, "1");
    EXPECT_THAT(cycles(6), Not(Contains("reboot")));
}

TEST_F(Supervised, StaysDownWhileTheOwnerHasDisconnected) {
    publishFile(wishFile, "0\n");
    EXPECT_THAT(cycles(2), IsEmpty());
    EXPECT_EQ(took, 30s + 15s);
    EXPECT_EQ(readFile(levelFile), "0");
    publishFile(wishFile, "");
    EXPECT_THAT(cycles(), IsEmpty()) << "the wish read last holds";

    removeFile(peerFile);
    publishFile(wishFile, "1\n");
    EXPECT_THAT(cycles(), ElementsAre(dial));
    EXPECT_TRUE(fileExists(peerFile));
    cycles(2);
    EXPECT_EQ(took, 15s + 30s);
}

TEST_F(Supervised, ADisconnectDuringTheHangUpPreventsTheRedial) {
    hasInterface = false;
    fake::clock.afterSleep = [&] {
        if (!pinged.empty()) publishFile(wishFile, "0");
    };
    EXPECT_THAT(cycles(), AllOf(Contains("kill 4242"), Not(Contains(dial))));
    EXPECT_FALSE(fileExists("/var/run/ppp0.pid"));
}

TEST_F(Supervised, ARedialUsesAnAccountSavedSinceTheDial) {
    publishFile("/var/ppp/pap-secrets", "#\n# dial_number : 123\n#\nme * secret *\n");
    hasInterface = false;
    cycles();
    EXPECT_THAT(*readFile("/var/ppp/evdo-options"), EndsWith("user me\npassword secret\n"));
}

TEST_F(Supervised, WithoutAModemItDialsNothingAndSaysSo) {
    cycles();
    plug("", usbDevice(usbDisk));
    EXPECT_THAT(cycles(10), IsEmpty());
    EXPECT_EQ(readFile(levelFile), "0");
    EXPECT_FALSE(fileExists(dialledCardFile));
    EXPECT_THAT(*readFile(cardListFile), StartsWith("Type = None"));

    plug("");
    cycles();
    EXPECT_FALSE(fileExists(cardListFile));

    plug(serialPort(0, novatelCard));
    EXPECT_THAT(cycles(), Contains("/var/ppp/ping.sh")) << "it is the same card";
    EXPECT_THAT(*readFile(cardListFile), HasSubstr("Novatel-V620"));
}

TEST_F(Supervised, AnotherCardOrPortIsDialledAnewAndTheOldLockRemoved) {
    ASSERT_EQ(mkdir("/var/lock", 0755), 0);
    const struct {
        std::string serialPorts, devices;
        const char *oldLock, *port;
    } changes[] = {
        {serialPort(1, novatelCard), "", "/var/lock/LCK..ttyUSB0", "\n/dev/ttyUSB1\n"},
        {"", usbDevice(acmCard), "/var/lock/LCK..ttyUSB1", "\n/dev/ttyACM0\n"},
        {serialPort(0, sierraCard), "", "/var/lock/LCK..ttyACM0", "\n/dev/ttyUSB0\n"},
    };
    for (const auto& change : changes) {
        publishFile(change.oldLock, "4242");
        plug(change.serialPorts, change.devices);
        EXPECT_THAT(cycles(), ElementsAre("kill 4242", "kill -9 4242", dial));
        EXPECT_THAT(*readFile(peerFile), HasSubstr(change.port));
        EXPECT_FALSE(fileExists(change.oldLock));
    }
}

TEST_F(Supervised, ReloadsTheDriverAtTheThirdDeadCheckInARow) {
    plug("");
    WlanCfgParam& wlan = record.wlanCfgParam[0];
    wlan.ssid = "my net; reboot";
    fake::radio.alive = 0;
    wlan.enable = 0;
    EXPECT_THAT(cycles(30), IsEmpty());
    wlan.enable = 1;
    EXPECT_THAT(cycles(19), IsEmpty());
    EXPECT_THAT(cycles(21), ElementsAre(connect, connect));
    fake::radio.alive = -1;
    EXPECT_THAT(cycles(20), IsEmpty());

    fake::radio.alive = 0;
    EXPECT_THAT(cycles(59), ElementsAre(connect, connect));
    EXPECT_THAT(cycles(), ElementsAre("/bin/autotool.sh disconnect", "ifconfig ath0 down",
                                      "wlanconfig ath0 destroy", "busybox rmmod ath_pci",
                                      "busybox insmod ath_pci",
                                      "wlanconfig ath0 create wlandev wifi0 wlanmode ap",
                                      "iwconfig ath0 essid my net; reboot",
                                      "iwpriv ath0 hide_ssid 0", "iwconfig ath0 channel 0",
                                      "iwpriv ath0 authmode 1", "ifconfig ath0 up", connect));
    EXPECT_EQ(took, 30s + 12s);
}

TEST_F(Supervised, AThousandEventfulCyclesLeaveNothingBehind) {
    const auto fiveCycles = [&] {
        plug("");
        cycles();
        plug(serialPort(0, sierraCard));
        cycles();
        hasInterface = false;
        cycles();
        hasInterface = true;
        cycles();
        plug(serialPort(1, sanyoPhone));
        cycles();
    };
    const auto descriptors = [] {
        return std::ranges::distance(std::filesystem::directory_iterator("/proc/self/fd"));
    };
    fake::radio.alive = 0;
    for (int i = 0; i < 24; ++i) fiveCycles();
    const auto descriptorsBefore = descriptors();
    const size_t heapBefore = mallinfo2().uordblks;

    for (int i = 0; i < 200; ++i) fiveCycles();
    EXPECT_EQ(descriptors(), descriptorsBefore);
    EXPECT_LE(mallinfo2().uordblks, heapBefore + 1024);  // malloc's caches count as in use.
}

}  // namespace
}  // namespace qm7
