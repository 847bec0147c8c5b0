#include "bvss/bvdpMsgComposer.h"

#include "base/shared_memory.h"
#include "base/strings.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvShm.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "libbvIniParser/bvup_version.h"

namespace qm7 {
namespace {

constexpr std::string_view magic = "BVDP";
constexpr uint8_t protocolVersion = 1;
constexpr uint8_t sentByAgent = 1, sentByRouter = 2;

template <typename Message>
Message startMessage(BvdpType type, BvdpSubType subType) {
    constexpr size_t afterHeader = sizeof(Message) - sizeof(BvdpHeader);
    Message message{};
    message.header = {.version = protocolVersion, .type = type, .length = afterHeader};
    message.header.magic = magic;
    message.start = {.subType = subType, .length = afterHeader - offsetof(BvdpBodyStart, nodeName)};
    message.start.nodeName = "BVSS_TEST_NODE";
    message.start.boxId = bvGetBoxID();
    return message;
}

// A datagram may be shorter or longer than its message.
template <typename Message>
Message readPadded(Bytes bytes) {
    Message message{};
    std::ranges::copy(bytes.first(std::min(bytes.size(), sizeof message)),
                      mutableBytesOf(message).begin());
    return message;
}

// All zero for a PC without a record.
ClientAV bvdp_GetClientInfo(Ipv4 client) {
    ClientAV av{};
    if (const auto mac = LanClient(client).mac()) {
        bvci_EditClient(*mac, [&](const ClientInfo& record) { av = record.av; });
    }
    return av;
}

ClientAV stateOf(const BvdpHSADRM& reply) {
    ClientAV av{
        .agentType = static_cast<int8_t>(reply.agentTypeByte),
        .patternVersion = bvup_MakeDWordVersion(reply.patternVersion.view()),
        .programVersion = std::max(leadingNumber(reply.programVersion.view()), 0),
        .agentTypeByte = reply.agentTypeByte,
        .agentString = reply.agentString,
        .agentByte = reply.agentByte,
        .agentAnswered = 1,
    };
    av.status = bvup_GetNewestUPInfo().outdates(av) ? AvStatus::OutdatedAv : AvStatus::CurrentAv;
    return av;
}

}  // namespace

BvdpDQM bvdpx_PrepareDQM() {
    auto query = startMessage<BvdpDQM>(BvdpType::Query, BvdpSubType::Query);
    query.ones1 = query.ones2 = query.ones3 = UINT32_MAX;
    query.one = 1;
    return query;
}

BvdpDRM bvdpx_PrepareDRM(Ipv4 client, std::string_view patternVersion,
                         std::string_view programVersion) {
    auto response = startMessage<BvdpDRM>(BvdpType::Response, BvdpSubType::RouterResponse);
    response.sender = sentByRouter;
    response.boxId = response.start.boxId;
    response.vendorId = bvGetVendorID();
    const ClientAV av = bvdp_GetClientInfo(client);
    response.agentTypeByte = av.agentTypeByte;
    response.agentAnswered = av.agentAnswered;
    response.agentString = av.agentString;
    response.agentByte = av.agentByte;
    response.patternVersion = patternVersion;
    response.programVersion = programVersion;
    return response;
}

int bvdpx_ParseDQM(Bytes message) {
    const auto query = readPadded<BvdpDQM>(message);
    const bool isQuery = query.header.magic.view() == magic &&
                         query.header.type == BvdpType::Query && query.start.zero == 0 &&
                         query.start.subType == BvdpSubType::Query;
    return isQuery ? 0 : -1;
}

int bvdpx_ParseHSADRM(Bytes message, Ipv4 client) {
    const auto reply = readPadded<BvdpHSADRM>(message);
    if (reply.header.type != BvdpType::Response || reply.sender != sentByAgent) return -1;
    ClientIdentity identity{client, reply.mac};
    identity.hostName = reply.hostName.view();
    bvdp_UpdateClientInfo(identity, stateOf(reply));
    return 0;
}

int bvdp_UpdateClientInfo(ClientIdentity identity, const ClientAV& av) {
    if (const auto mac = LanClient(identity.ip).mac()) {
        identity.mac = *mac;
    } else if (IP_MAC(identity.ip, identity.mac) != 0) {
        return -1;
    }
    return bvci_SetAV(identity, av);
}

// The checker takes no lock, so neither can we.
UPInfo bvup_GetNewestUPInfo() {
    const auto shared = attachSegment<UPInfo>(upInfoKey);
    return shared ? *shared : UPInfo{};
}

void bvup_ResetUPInfo() {
    if (const auto shared = attachSegment<UPInfo>(upInfoKey)) {
        shared->checkerWord = shared->patternVersion = shared->programVersion = 0;
    }
}

}  // namespace qm7
