#include "bvdpd/bvdpd.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include "base/pid_file.h"
#include "base/shared_memory.h"
#include "base/signals.h"
#include "bvdpd/bvCheckClient.h"
#include "bvdpd/bvCheckOS.h"
#include "bvss/bvShm.h"
#include "bvss/bvdpMsgComposer.h"
#include "bvss/bvnfRequestInterface.h"
#include "support/fakes.h"
#include "support/forked.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

using namespace std::chrono_literals;

// A PC's end of the exchange, on an address that the loopback interface has been given.
class Agent {
public:
    explicit Agent(const Pc& pc) : udp_(socket(AF_INET, SOCK_DGRAM, 0)) {
        const sockaddr_in own = pc.ip.socketAddress(agentPort);
        EXPECT_EQ(bind(udp_.get(), reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
    }

    // Empty when nothing comes.
    std::string receive() {
        char datagram[1024];
        socklen_t size = sizeof router;
        if (!waitFor(udp_.get(), POLLIN, 20s)) return "";
        const ssize_t count = recvfrom(udp_.get(), datagram, sizeof datagram, 0,
                                       reinterpret_cast<sockaddr*>(&router), &size);
        return {datagram, static_cast<size_t>(count)};
    }

    void reply(std::string_view hostName) const {
        BvdpHSADRM reply{.header = {.type = BvdpType::Response}, .sender = 1};
        reply.hostName = hostName;
        sendto(udp_.get(), &reply, sizeof reply, 0, reinterpret_cast<const sockaddr*>(&router),
               sizeof router);
    }

    sockaddr_in router{};

private:
    Fd udp_;
};

class Bvdpd : public WithParentalControls {
protected:
    Bvdpd() {
        for (const Pc& pc : {pc1, pc2})
            shell(concat("ip address replace ", pc.ip.str(), " dev lo"));
    }

    // Its periodic wake-up comes every few milliseconds.
    static Forked startDaemon() {
        Forked daemon([] {
            fake::clock.afterSleep = [] { usleep(2000); };
            return DiscoveryDaemon();
        });
        EXPECT_TRUE(eventually([&] { return readPidFile(bvdpdPidFile) == daemon.pid(); }));
        return daemon;
    }

    static Queued queueWithoutSignal(const Pc& pc) {
        MessageItem item{RequestType::Refresh};
        item.address = pc.ip.str();
        return bvrq_InsertQueue(item);
    }

    static bool learnsName(const Pc& pc, std::string_view name) {
        return eventually([&] { return pc.record().identity.hostName == name; });
    }
    static bool hasQueue() { return shmget(requestQueueKey, 0, 0) >= 0; }
};

TEST_F(Bvdpd, ServesRequestsSideBySideEvenIfTheirSignalsAreLost) {
    Agent first(pc1), second(pc2);
    const Forked daemon = startDaemon();
    queueWithoutSignal(pc1);
    queueWithoutSignal(pc2);
    EXPECT_EQ(bvdpx_ParseDQM(asBytes(first.receive())), 0);
    EXPECT_EQ(bvdpx_ParseDQM(asBytes(second.receive())), 0);
    second.reply("second");
    EXPECT_TRUE(learnsName(pc2, "second"));
    first.reply("first");
    EXPECT_TRUE(learnsName(pc1, "first"));
    EXPECT_EQ(pc1.record().av.status, AvStatus::CurrentAv);
}

TEST_F(Bvdpd, OnlyThePcThatWasAskedCanAnswer) {
    Agent asked(pc1), forger(pc2);
    Forked child([] { return bvdp_CheckClientInfo(pc1.ip, RequestType::Refresh, 20s), 0; });
    asked.receive();
    forger.router = asked.router;
    forger.reply("forged");
    asked.reply("genuine");
    child.wait();
    EXPECT_EQ(pc1.record().identity.hostName.view(), "genuine");
    EXPECT_EQ(bvci_SizeClient(), 1u);
}

TEST_F(Bvdpd, AKilledChildFreesItsRequest) {
    Agent agent(pc1);
    const Forked daemon = startDaemon();
    bvnf_UpdateClientInfo(pc1.ip);
    agent.receive();
    EXPECT_EQ(queueWithoutSignal(pc1), Queued::AlreadyThere);

    std::optional<pid_t> child;
    for (pid_t pid = daemon.pid() + 1; !child && pid < daemon.pid() + 100; ++pid) {
        const std::string status = readFile(format("/proc/%d/status", pid)).value_or("");
        if (contains(status, format("PPid:\t%d\n", daemon.pid()))) child = pid;
    }
    kill(child.value(), SIGKILL);
    EXPECT_TRUE(eventually([] { return queueWithoutSignal(pc1) == Queued::Inserted; }));
    EXPECT_EQ(agent.receive().size(), sizeof(BvdpDQM));
    agent.reply("at last");
    EXPECT_TRUE(learnsName(pc1, "at last"));
}

TEST_F(Bvdpd, PushesTheNewestVersions) {
    *attachSegment<UPInfo>(upInfoKey) = {.patternVersion = 0x60010, .programVersion = 700102};
    Agent agent(pc1);
    const Forked daemon = startDaemon();
    bvnf_UpdateClientPattern(pc1.ip);
    const auto response = readLayout<BvdpDRM>(asBytes(agent.receive())).value();
    EXPECT_EQ(response.patternVersion.view(), "6.001");
    EXPECT_EQ(response.programVersion.view(), "700102");
}

TEST_F(Bvdpd, ASilentPcCountsAsWindowsWithoutAntiVirus) {
    shell("ip address del 192.168.0.101/32 dev lo");
    bvdp_CheckClientInfo(pc1.ip, RequestType::Refresh, 10ms);
    EXPECT_EQ(pc1.record().av.status, AvStatus::WindowsNoAv);
}

TEST_F(Bvdpd, LeavesNothingBehindWhenItStopsOrCannotStart) {
    for (int stop : {SIG_DISCOVERY_STOP, SIGUSR1}) {
        Forked daemon = startDaemon();
        EXPECT_TRUE(hasQueue());
        kill(daemon.pid(), SIGHUP);
        kill(daemon.pid(), stop);
        EXPECT_EQ(daemon.wait(), 0);
        EXPECT_FALSE(fileExists(bvdpdPidFile) || hasQueue());
    }

    const int tooSmall = shm_init(requestQueueKey, 1);
    EXPECT_EQ(Forked(DiscoveryDaemon).wait(), 1);
    EXPECT_FALSE(fileExists(bvdpdPidFile));
    shm_fini(tooSmall);

    rmdir("/var/run");
    EXPECT_EQ(Forked(DiscoveryDaemon).wait(), 1);
    EXPECT_FALSE(hasQueue());
}

TEST(EchoProbe, OnlyItsOwnReplyWithACodeMeansUnix) {
    const auto isUnix = [](uint8_t headerWords, std::vector<uint8_t> icmp) {
        icmp.insert(icmp.begin(), headerWords * 4, 0x40 | headerWords);
        return isUnixReply(icmp, 0x1234);
    };
    EXPECT_TRUE(isUnix(5, {0, 19, 0, 0, 0x12, 0x34, 1, 0}));
    EXPECT_TRUE(isUnix(6, {0, 19, 0, 0, 0x12, 0x34, 1, 0}));
    EXPECT_FALSE(isUnix(6, {0, 0, 0, 0, 0x12, 0x34, 1, 0}));
    EXPECT_FALSE(isUnix(5, {3, 3, 0, 0, 0x12, 0x34, 1, 0}));
    EXPECT_FALSE(isUnix(5, {0, 19, 0, 0, 0x34, 0x12, 1, 0}));
    EXPECT_FALSE(isUnix(15, {0, 19, 0, 0, 0x12, 0x34, 1}));
    EXPECT_FALSE(isUnix(0, {}));
}

TEST(EchoProbe, TheChecksumFoldsCarriesAndPadsAnOddByte) {
    EXPECT_EQ(in_cksum(std::vector<uint8_t>{0, 1, 0xF2, 3, 0xF4, 0xF5, 0xF6, 0xF7}), 0x220D);
    EXPECT_EQ(in_cksum(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 1}), 0xFFFE);
}

}  // namespace
}  // namespace qm7
