// The request queue and the messages of discovery. Messages are checked by offset, as an agent
// reads them.
#include <gmock/gmock.h>

#include "base/pid_file.h"
#include "base/shared_memory.h"
#include "base/signals.h"
#include "bvss/bvShm.h"
#include "bvss/bvURLFilterConf.h"
#include "bvss/bvdpMsgComposer.h"
#include "bvss/bvnfRequestInterface.h"
#include "bvss/bvrqRequestQueue.h"
#include "libbvIniParser/bvup_version.h"
#include "support/forked.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

using namespace std::string_view_literals;

// The test's own process plays the daemon.
class RequestQueue : public WithParentalControls {
protected:
    RequestQueue() {
        watchSignals({SIG_DISCOVERY_REQUEST, SIGUSR1});
        EXPECT_GE(SetupshareMem(true), 0);
        writePidFile(bvdpdPidFile);
    }
    ~RequestQueue() override { forgetSignals(); }

    static std::vector<MessageItem> takeAll() {
        std::vector<MessageItem> items;
        while (const auto item = bvrq_GetLastItem()) items.push_back(*item);
        return items;
    }
};

TEST_F(RequestQueue, HoldsNineInOrderAndSignalsOnlyWhatItTakes) {
    for (int lap = 0; lap < 3; ++lap) {
        for (uint8_t number = 1; number <= 10; ++number) {
            EXPECT_EQ(bvnf_UpdateClientInfo(pcNumber(number).ip), number < 10 ? 0 : -1);
            EXPECT_EQ(takeSignal(SIG_DISCOVERY_REQUEST), number < 10);
        }
        EXPECT_TRUE(bvrq_IsQueueFull() && !bvrq_IsQueueEmpty());
        const auto items = takeAll();
        ASSERT_EQ(items.size(), 9u);
        for (uint8_t number = 1; const MessageItem& item : items) {
            EXPECT_EQ(item.address.view(), pcNumber(number++).ip.str());
            EXPECT_TRUE(bvrq_DeleteLastItem(item));
        }
    }
}

TEST_F(RequestQueue, ARequestIsADuplicateUntilItHasBeenServed) {
    bvnf_UpdateClientInfo(pc1.ip);
    bvnf_UpdateClientInfo(pc1.ip);
    bvnf_UpdateClientPattern(pc1.ip);
    const auto items = takeAll();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].type, RequestType::PushPattern);

    EXPECT_TRUE(bvrq_IsQueueEmpty() && bvrq_IsItemExist(items[0]));
    EXPECT_EQ(RequestQueue_Find(1)->type, RequestType::PushPattern);
    EXPECT_EQ(bvrq_InsertQueue(items[0]), Queued::AlreadyThere);
    bvrq_DeleteLastItem(items[0]);
    EXPECT_EQ(bvrq_InsertQueue(items[0]), Queued::Inserted);
}

TEST_F(RequestQueue, RacingProducersQueueARequestOnce) {
    std::vector<Forked> producers;
    while (producers.size() < 6) {
        producers.emplace_back([] {
            for (uint8_t number = 1; number <= 8; ++number) {
                bvnf_UpdateClientInfo(pcNumber(number).ip);
            }
            return 0;
        });
    }
    for (Forked& producer : producers) producer.wait();
    EXPECT_EQ(takeAll().size(), 8u);
}

TEST_F(RequestQueue, FollowsTheDaemonThroughAStopAndAStart) {
    bvnf_UpdateClientInfo(pc1.ip);
    EXPECT_EQ(bvnf_TerminateDaemon(), 0);
    EXPECT_TRUE(takeSignal(SIGUSR1));
    removeFile(bvdpdPidFile);
    EXPECT_EQ(bvnf_UpdateClientInfo(pc2.ip), 0);
    Forked([] { return writePidFile(bvdpdPidFile) ? 0 : 1; }).wait();  // As a killed one leaves it.
    EXPECT_EQ(bvnf_UpdateClientInfo(pc2.ip), 0);
    EXPECT_TRUE(takeAll().empty());

    writePidFile(bvdpdPidFile);
    bvnf_UpdateClientInfo(pc1.ip);
    EXPECT_EQ(takeAll().size(), 1u);
}

using Discovery = WithParentalControls;
using Fields = std::map<size_t, std::string_view>;

std::string message(size_t size, const Fields& fields) {
    std::string bytes(size, '\0');
    for (const auto& [offset, field] : fields) bytes.replace(offset, field.size(), field);
    return bytes;
}

std::string agentReply(Fields fields = {}) {
    fields.insert({{7, "\x12"},
                   {16, "a-host-name-that-fills-its-field"},
                   {48, "junk"},
                   {119, "\x01"},
                   {144, "Security Suite 7"},
                   {183, "\xFE"},
                   {283, "\x09"},
                   {284, "5.123"},
                   {300, "700102"}});
    return message(312, fields);
}

TEST_F(Discovery, BuildsAndRecognisesTheQuery) {
    const std::string query = message(132, {{0, "BVDP\x01\0\0\x11\0\x78"sv},
                                            {13, "\x02\0\x74"sv},
                                            {16, "BVSS_TEST_NODE"},
                                            {48, "001122334455572E"},
                                            {112, "\xFF\xFF\xFF\xFF"},
                                            {123, "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"}});
    EXPECT_EQ(asText(bytesOf(bvdpx_PrepareDQM())), query);
    EXPECT_EQ(bvdpx_ParseDQM(asBytes(query)), 0);
    for (size_t offset : {0, 3, 7, 12, 13}) {
        std::string damaged = query;
        ++damaged[offset];
        EXPECT_EQ(bvdpx_ParseDQM(asBytes(damaged)), -1) << offset;
        EXPECT_EQ(bvdpx_ParseDQM(asBytes(query).first(offset)), -1) << offset;
    }
}

TEST_F(Discovery, RecordsAnAgentsReplyAndRepeatsItInTheResponse) {
    setParams("hardwareinfo", {{"vendor_id", "VENDOR-OF-16-CHR"}});
    bvLoadUrlFilterConf(bvConfFile);
    ASSERT_EQ(bvdpx_ParseHSADRM(asBytes(agentReply()), pc1.ip), 0);
    const ClientInfo client = pc1.record();
    EXPECT_EQ(client.identity.hostName.view(), "a-host-name-that-fills-its-fiel");
    EXPECT_EQ(client.av.agentType, -2);
    EXPECT_EQ(client.av.patternVersion, 0x51230u);
    EXPECT_EQ(client.av.programVersion, 700102u);

    Fields fields{{0, "BVDP\x01\0\0\x12\x01\x0C"sv},
                  {13, "\x03\x01\x08"},
                  {16, "BVSS_TEST_NODE"},
                  {48, "001122334455572E"},
                  {143, "\x02"},
                  {144, "001122334455572EVENDOR-OF-16-CHR"},
                  {204, "6.001"},
                  {220, "123456789012"}};
    const auto responseFor = [](Ipv4 address) {
        return std::string(asText(bytesOf(bvdpx_PrepareDRM(address, "6.001", "1234567890123"))));
    };
    EXPECT_EQ(responseFor(Ipv4{}), message(280, fields));
    fields.insert({{179, "\xFE"}, {183, "\x01Security Suite 7"}, {203, "\x09"}});
    EXPECT_EQ(responseFor(pc1.ip), message(280, fields));
}

TEST_F(Discovery, JudgesAnAgentByTheNewestVersions) {
    const auto statusWith = [](const Fields& versions) {
        bvdpx_ParseHSADRM(asBytes(agentReply(versions)), pc1.ip);
        return pc1.record().av.status.value();
    };
    *attachSegment<std::array<Be32, 7>>(upInfoKey) = {0, 0x51230, 0, 0, 700102};
    EXPECT_EQ(statusWith({}), AvStatus::CurrentAv);
    EXPECT_EQ(statusWith({{284, "10.000"}}), AvStatus::CurrentAv);
    for (const Fields& old : {Fields{{284, "5.122"}}, {{284, "junk"}}, {{300, "-1"}}}) {
        EXPECT_EQ(statusWith(old), AvStatus::OutdatedAv) << old.begin()->second;
    }
    bvup_ResetUPInfo();
    EXPECT_EQ(statusWith({{284, "5.122"}}), AvStatus::CurrentAv);
}

TEST_F(Discovery, AnAgentCannotSpeakForAnotherPc) {
    for (const auto& [asked, claimed] : {std::pair{pc1, pc2}, {pc2, pc1}}) {
        bvci_ResetClientTable();
        bvdpx_ParseHSADRM(asBytes(agentReply({{52, asText(bytesOf(claimed.mac))}})), asked.ip);
        EXPECT_EQ(asked.record().identity.ip, asked.ip);
        EXPECT_EQ(bvci_SizeClient(), 1u);
    }
}

TEST_F(Discovery, RecordsNothingOfABadReplyOrAnUnknownPc) {
    for (const std::string& reply : {agentReply({{7, "\x11"}}), agentReply({{119, "\x02"}}),
                                     agentReply().substr(0, 119), std::string()}) {
        EXPECT_EQ(bvdpx_ParseHSADRM(asBytes(reply), pc1.ip), -1);
    }
    EXPECT_EQ(bvdpx_ParseHSADRM(asBytes(agentReply()), stranger.ip), 0);
    EXPECT_EQ(bvci_SizeClient(), 0u);
}

TEST(PatternVersion, TextAndNumberAreInverse) {
    for (const auto& [text, number] :
         {std::pair{"0.000", 0u}, {"5.00A", 0x500A0u}, {"FFFF.FFF.F", 0xFFFFFFFFu}}) {
        EXPECT_EQ(bvup_MakeDWordVersion(text), number);
        EXPECT_EQ(bvup_MakeVersionString(number), text);
    }
    for (const char* text : {"", "5", "5.", "10000.0", "5.1000", "5.1.10", "5.1.1.1"}) {
        EXPECT_EQ(bvup_MakeDWordVersion(text), 0u) << text;
    }
}

}  // namespace
}  // namespace qm7
