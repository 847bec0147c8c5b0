#include "libbvClientInfo/client_table.h"

#include <gmock/gmock.h>

#include "base/bytes.h"
#include "base/shared_memory.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "platform/clock.h"
#include "support/forked.h"
#include "support/output.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

using testing::ElementsAre;
using Clients = WithParentalControls;

ClientIdentity named(const Pc& pc, std::string_view hostName) {
    ClientIdentity identity = pc.identity();
    identity.hostName = hostName;
    return identity;
}

std::vector<int> numbersOf(const std::vector<ClientInfo>& clients) {
    std::vector<int> numbers;
    for (const ClientInfo& client : clients) numbers.push_back(client.identity.mac.octets[5]);
    return numbers;
}

TEST_F(Clients, EachSetterWritesItsBlockAndItsShareOfTheIdentity) {
    bvci_SetAV(named(pc1, "den"), {.status = AvStatus::Unix});
    ClientInfo expected{.identity = named(pc1, "den"),
                        .av = {.status = AvStatus::Unix},
                        .times = {.avStored = wallClock()},
                        .allLink = pc1.record().allLink,
                        .bucketLink = pc1.record().bucketLink};
    EXPECT_TRUE(sameBytes(pc1.record(), expected));

    const Pc moved{pc2.ip, pc1.mac};
    bvci_SetAV(named(moved, ""), expected.av);
    bvci_SetExp(named(moved, "ignored"), {.report = 1});
    expected.identity.ip = pc2.ip;
    expected.exp.report = 1;
    EXPECT_TRUE(sameBytes(pc1.record(), expected));
    EXPECT_EQ(bvci_IsExpReport(pc1.mac), 1);
    EXPECT_EQ(bvci_IsExpFilter(pc1.mac), 0);
    EXPECT_EQ(bvci_IsExpReport(pc2.mac), 0);

    bvci_SetVA(named(moved, ""), {.trojanCount = 2});
    expected.identity.hostName = "";
    expected.va.trojanCount = 2;
    expected.times.vaStored = wallClock();
    EXPECT_TRUE(sameBytes(pc1.record(), expected));
}

TEST_F(Clients, HoldsSixteenNewestFirstAndEvictsNobody) {
    const auto add = [](uint8_t number) { return bvci_SetPending({}, pcNumber(number).mac); };
    for (uint8_t number = 1; number <= 16; ++number) ASSERT_EQ(add(number), 0);
    EXPECT_EQ(add(17), -1);
    EXPECT_EQ(add(16), 0);

    EXPECT_EQ(bvci_DelClient(pcNumber(3).mac), 0);
    EXPECT_EQ(bvci_DelClient(pcNumber(3).mac), -1);
    EXPECT_EQ(add(17), 0);
    EXPECT_THAT(numbersOf(bvci_GetClientsFrom(0, 2)), ElementsAre(17, 16));
    EXPECT_THAT(numbersOf(bvci_GetClientsFrom(13, 5)), ElementsAre(4, 2, 1));

    Forked([] { return bvci_DestroyClientTable(), 0; }).wait();
    EXPECT_EQ(bvci_SizeClient(), 0u);
    EXPECT_EQ(add(1), 0);
}

TEST_F(Clients, TheSegmentHoldsBigEndianAddressesOnEveryHost) {
    const Mac first = *Mac::parse("00-11-22-33-44-55"), second = *Mac::parse("00-11-22-33-44-65");
    bvci_SetPending({}, first);
    bvci_SetPending({}, second);

    const auto segment = attachSegment<std::array<Be32, 53208 / 4>>(1809);
    const auto wordAt = [&](uint32_t offset) { return (*segment)[offset / 4].value(); };
    constexpr uint32_t base = 0x45000000, cell0 = 152, cell1 = cell0 + 3316, bucket = 14 * 8;
    constexpr uint32_t allLink = 4 + 3296, bucketLink = 4 + 3304;
    EXPECT_EQ(wordAt(0), base) << "an empty bucket points to itself";
    EXPECT_EQ(wordAt(bucket), base + cell1 + bucketLink);
    EXPECT_EQ(wordAt(cell1 + bucketLink), base + cell0 + bucketLink);
    EXPECT_EQ(wordAt(cell0 + bucketLink), base + bucket);
    EXPECT_EQ(wordAt(128), 2u);
    EXPECT_EQ(wordAt(132), base + cell1 + allLink);
    EXPECT_EQ(wordAt(148), base + cell1 + 3316);
    EXPECT_EQ(wordAt(cell0), 0xDEADCAFE);
    EXPECT_EQ(ClientTable::bucketOf(*Mac::parse("FF-FF-FF-FF-FF-FF")), 3u);
    EXPECT_EQ(bvci_DelClient(first), 0) << "found behind the other of its bucket";
}

TEST_F(Clients, ManyProcessesNeitherCorruptTheListsNorLoseAnEdit) {
    constexpr uint32_t processes = 6, rounds = 1000;
    std::vector<Forked> children;
    for (uint8_t number = 1; number <= processes; ++number) {
        children.emplace_back([own = pcNumber(number)] {  // They race to create the table, too.
            bvci_SetExp(pc1.identity(), {});
            for (uint32_t round = 0; round < rounds; ++round) {
                bvci_EditClient(pc1.mac, [](ClientInfo& pc) { pc.times.redirectCount += 1; });
                if (bvci_SetPending(own.ip, own.mac) != 0 || bvci_DelClient(own.mac) != 0) return 1;
            }
            return 0;
        });
    }
    for (Forked& child : children) EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(pc1.record().times.redirectCount, processes * rounds);
    for (uint8_t number = 1; number <= 16; ++number) bvci_SetPending({}, pcNumber(number).mac);
    EXPECT_EQ(bvci_SizeClient(), 16u);
    EXPECT_EQ(bvci_GetClientsFrom().size(), 16u);
}

TEST_F(Clients, AProcessKilledInAnEditBlocksNobody) {
    bvci_SetPending(pc1.ip, pc1.mac);
    Forked holder([] { return bvci_EditClient(pc1.mac, [](ClientInfo&) { pause(); }); });
    ASSERT_TRUE(holder.fallsAsleep());
    Forked waiter([] { return static_cast<int>(bvci_SizeClient()); });
    ASSERT_TRUE(waiter.fallsAsleep());
    holder.kill();
    EXPECT_EQ(waiter.wait(), 1);
}

TEST_F(Clients, RatesOnlyPcsWithAntiVirusAgainstNewVersions) {
    const struct {
        AvStatus before;
        uint32_t pattern, program;
        AvStatus after;
    } cases[] = {
        {AvStatus::CurrentAv, 9, 20, AvStatus::OutdatedAv},
        {AvStatus::CurrentAv, 10, 19, AvStatus::OutdatedAv},
        {AvStatus::OutdatedAv, 0x80000000, 20, AvStatus::CurrentAv},
        {AvStatus::Unix, 0, 0, AvStatus::Unix},
    };
    for (const auto& [before, pattern, program, after] : cases) {
        bvci_SetAV(pc1.identity(),
                   {.status = before, .patternVersion = pattern, .programVersion = program});
        bvci_SetTime(pc1.identity(), {.patternPushed = 7});
        const bool outdated = after == AvStatus::OutdatedAv;
        EXPECT_EQ(bvci_UpdateClientStatus({.patternVersion = 10, .programVersion = 20}), outdated);
        EXPECT_EQ(pc1.record().av.status, after);
        EXPECT_EQ(pc1.record().times.patternPushed, outdated ? 0u : 7u);
    }
}

TEST_F(Clients, FindsAndEndsTheSessionsOfAnAccount) {
    for (const auto& [pc, name, index] :
         {std::tuple{pc1, "kim", 2}, {pc2, "kim", 3}, {stranger, "kimi", 4}}) {
        ClientParental session{.userIndex = index};
        session.userName = name;
        bvci_SetParental(pc.identity(), session);
    }
    EXPECT_EQ(bvci_GetClientIndexByName("kim"), 2);
    bvci_CleanParentalbyName("kim");
    EXPECT_EQ(bvci_GetClientIndexByName("kim"), -1);
    EXPECT_EQ(bvci_GetClientIndexByName("kimi"), 4);
}

TEST_F(Clients, DumpsTheTable) {
    bvci_SetPending(pc1.ip, pc1.mac);
    EXPECT_EQ(outputOf(bvci_DumpClientTable),
              "[Total Client=1]\n\t(192.168.0.101   02-00-00-00-00-65)\n\n");
}

TEST_F(Clients, SavesOnlyFlaggedPcsAndRestoresThemAsPending) {
    bvci_SetExp(pc1.identity(), {.report = 1});
    bvci_SetAV(pc2.identity(), {.status = AvStatus::Unix});
    EXPECT_FALSE(bvci_WriteClient(bvConfFile));
    EXPECT_FALSE(fileExists(bvConfFile));

    setParams("proxy", {{"proxy_enable", "1"}});
    const std::string otherSettings = *readFile(bvConfFile);
    EXPECT_TRUE(bvci_WriteClient(bvConfFile));
    EXPECT_EQ(readFile(bvConfFile), R"(<module name="clientinfo">
  <param name="count" value="1"/>
  <param name="client0_expfilter" value="0"/>
  <param name="client0_expreport" value="1"/>
  <param name="client0_mac" value="02-00-00-00-00-65"/>
</module>

)" + otherSettings);

    bvci_ResetClientTable();
    bvci_ReadClient(bvConfFile);
    EXPECT_EQ(bvci_SizeClient(), 1u);
    EXPECT_EQ(pc1.record().exp.report, 1);
    EXPECT_EQ(pc1.record().times.firstSeen, wallClock());
    EXPECT_EQ(pc1.record().times.avStored, 0u) << "so that it is queried at its first request";
}

TEST_F(Clients, SavingKeepsTheFlagsOfAbsentPcsButNotThoseCleared) {
    setParams("clientinfo", {{"count", "2000000000"},
                             {"client0_mac", pc1.mac.str()},
                             {"client0_expfilter", "1"},
                             {"client2_mac", MacToStr(pc2.mac)},
                             {"client2_expreport", "1"}});
    bvci_SetExp(pc2.identity(), {});
    bvci_SetExp(stranger.identity(), {.report = 1});
    ASSERT_TRUE(bvci_WriteClient(bvConfFile));

    bvci_ResetClientTable();
    bvci_ReadClient(bvConfFile);
    EXPECT_THAT(numbersOf(bvci_GetClientsFrom()), ElementsAre(101, 200));
    EXPECT_EQ(bvci_IsExpFilter(pc1.mac), 1);
}

TEST_F(Clients, ArpCompletesEitherHalfFromCompleteEntriesOnly) {
    shell("ip neigh add 192.168.0.200 dev eth1 nud incomplete");
    ASSERT_TRUE(contains(*readFile("/proc/net/arp"), "192.168.0.200"));
    const auto lookUp = [](Ipv4 address, Mac mac) {
        return IP_MAC(address, mac) == 0 ? concat(address.str(), " ", mac.str()) : "";
    };
    EXPECT_EQ(lookUp(pc1.ip, {}), "192.168.0.101 02:00:00:00:00:65");
    EXPECT_EQ(lookUp({}, pc2.mac), "192.168.0.102 02:00:00:00:00:66");
    EXPECT_EQ(lookUp(stranger.ip, {}), "");
    EXPECT_EQ(lookUp(pcNumber(7).ip, {}), "");
}

TEST(MacText, TakesAnySeparatorAndStopsAtTheEnd) {
    Mac mac{};
    StrToMac("0a:Bc-DE f0.11_22", mac);
    EXPECT_EQ(MacToStr(mac), "0A-BC-DE-F0-11-22");
    StrToMac("ff", mac);
    EXPECT_EQ(MacToStr(mac), "FF-BC-DE-F0-11-22");
}

}  // namespace
}  // namespace qm7
